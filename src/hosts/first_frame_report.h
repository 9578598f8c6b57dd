// Start-up measurement: with MMEDIT_REPORT_FIRST_FRAME=FILE set, a host that
// has presented its first frame writes the wall-clock time of that moment to
// FILE, one line of seconds since the epoch with nine decimals.
#pragma once

void report_first_frame_time();
