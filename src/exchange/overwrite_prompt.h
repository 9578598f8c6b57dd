// An import job's question before it writes over a snapshot that another
// program changed between the job's read and its write: asked on the
// controlling terminal (/dev/tty, so that standard input may carry the
// text), answered with y or n and Enter. With no terminal to ask there is
// no answer, and the file is not written over.
#pragma once
#include <string>

// True when the user answered yes. `why_not` says why not, for a message.
bool confirm_overwrite_on_terminal(const std::string& path, std::string& why_not);
