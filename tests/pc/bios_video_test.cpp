/*
 * Calls the emulated video BIOS as a DOS program would, by loading registers and raising the
 * interrupt, then looks at the answer or directly at the PC's memory and video state. The tests
 * cover refused and accepted mode sets, the CGA colour set and a palette load that asks for too
 * much. The last test reads the interrupt vectors in low memory, which depend on the services the
 * test adapter offers.
 */
#include <gtest/gtest.h>

#include "pc/interrupts.h"
#include "pc/pc.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"

namespace {

uint8_t read_mode(EditSession& s) {
    Registers regs;
    regs.ax.set_h(0x0F);
    raise_interrupt(s.pc, INT_VIDEO, regs);
    // Only AL holds the mode; the same call returns the column count in AH.
    return regs.ax.l();
}

void set_mode(EditSession& s, uint8_t mode) {
    Registers regs;
    regs.ax.x = mode;
    raise_interrupt(s.pc, INT_VIDEO, regs);
}

TEST(BiosVideo, AdapterKeepsItsModeWhenItCannotShowTheOneAsked) {
    TestAdapter mda_only;
    mda_only.kind = AdapterKind::MDA;
    auto editor = make_test_editor(mda_only);
    EditSession& s = editor->session;
    EXPECT_EQ(read_mode(s), 0x07);
    s.pc.mda_memory[0] = 'X';
    set_mode(s, 0x13);
    EXPECT_EQ(read_mode(s), 0x07);
    EXPECT_EQ(s.pc.mda_memory[0], 'X');  // a refused mode set clears nothing
    // Asking for the mode already in force is still a full mode set and blanks the screen, which
    // is why the X goes now and not before.
    set_mode(s, 0x07);
    EXPECT_EQ(s.pc.mda_memory[0], 0x20);  // blank cells, attribute 07
    EXPECT_EQ(s.pc.mda_memory[1], 0x07);
}

TEST(BiosVideo, ModeFourComesUpInColourSetOneAndTheSelectSwitchesIt) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // The last byte of the 16 KB picture, so the check after the mode set shows that clearing
    // reaches the very end.
    s.pc.cga_memory[0x3FFF] = 0xAA;
    set_mode(s, 0x04);
    EXPECT_EQ(read_mode(s), 0x04);
    EXPECT_EQ(s.pc.cga_memory[0x3FFF], 0);
    EXPECT_EQ(s.pc.video.cga_colour_set, 1);
    Registers regs;
    regs.ax.set_h(0x0B);
    regs.bx.x = 0x0100;  // BH=1 colour set, BL=0
    raise_interrupt(s.pc, INT_VIDEO, regs);
    EXPECT_EQ(s.pc.video.cga_colour_set, 0);
}

TEST(BiosVideo, DacBlockLoadStaysInsideRegistersAndTheCallersTable) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    set_mode(s, 0x13);
    const uint8_t table[6] = {63, 0, 42, 0xFF, 21, 1};
    Registers regs;
    // Function 1012h loads a block of palette registers: BX is the first register, CX the count,
    // and ES:DX points to red, green and blue bytes in turn.
    regs.ax.x = 0x1012;
    regs.bx.x = 254;
    regs.cx.x = 100;  // asks for more registers than exist and than the table holds
    regs.es_dx = table;
    // Six bytes make two colours, and registers 254 and 255 are the last two, so both limits cut
    // the 100 asked for down to 2. The second colour starts at 0xFF, and 0xFF & 0x3F gives 0x3F.
    regs.es_dx_size = sizeof table;
    raise_interrupt(s.pc, INT_VIDEO, regs);
    EXPECT_EQ(s.pc.video.dac[254].red, 63);
    EXPECT_EQ(s.pc.video.dac[254].blue, 42);
    EXPECT_EQ(s.pc.video.dac[255].red, 0x3F);  // six bits kept
    EXPECT_EQ(s.pc.video.dac[255].green, 21);
}

TEST(VectorTable, VectorsAreSetExactlyForTheServicesTheHostProvides) {
    TestAdapter bare;
    bare.mouse = bare.idle = false;
    const auto bare_editor = make_test_editor(bare);
    const Pc& without = bare_editor->pc;
    // A vector lies at four times its interrupt number, so 0xCC is interrupt 33h (mouse) and 0xBC
    // is 2Fh. Each is an offset word and a segment word, and OR-ing them gives zero only if both
    // are zero.
    EXPECT_EQ(without.read_low_memory_word(0xCC) | without.read_low_memory_word(0xCE), 0);
    EXPECT_EQ(without.read_low_memory_word(0xBC) | without.read_low_memory_word(0xBE), 0);
    auto editor = make_test_editor();
    const Pc& with = editor->pc;
    EXPECT_NE(with.read_low_memory_word(0xCC) | with.read_low_memory_word(0xCE), 0);
    EXPECT_NE(with.read_low_memory_word(0xBC) | with.read_low_memory_word(0xBE), 0);
    EXPECT_EQ(with.read_low_memory_word(0xFFFF), 0);  // outside the table
}

}  // namespace
