// Waiting for a button's release: the release only reaches the program if
// the host gets to bring it in, with or without the idle service, and also
// when a key was typed while the button was held.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "pc/host.h"
#include "pc/interrupts.h"
#include "pc/pc.h"
#include "pc/power_on.h"
#include "support/test_editor.h"

namespace {

// A host whose pointer reports come in one at a time, whenever the PC lets
// it bring in input; it notes how it was asked.
class ArrivingHost : public Host {
public:
    explicit ArrivingHost(Pc& pc_) : pc(pc_) {}
    Pc& pc;
    bool idle = true;
    std::deque<PointerSample> arrivals;
    std::vector<bool> asked;  // the `block` of each request

    AdapterKind adapter_kind() const override { return AdapterKind::VGA; }
    bool provides_mouse() const override { return true; }
    bool provides_idle() const override { return idle; }
    void await_input(bool block) override {
        asked.push_back(block);
        if (arrivals.empty()) return;
        queue_pointer_sample_for_test(pc, arrivals.front());
        arrivals.pop_front();
    }
};

Registers call(Pc& pc, uint8_t number, uint16_t ax) {
    Registers regs;
    regs.ax.x = ax;
    raise_interrupt(pc, number, regs);
    return regs;
}

constexpr uint16_t POINTER_STATUS = 0x0003;
constexpr uint16_t RELEASE_TIME_SLICE = 0x1680;

TEST(PointerRelease, AStatusReadWithAButtonHeldLetsTheHostBringTheReleaseIn) {
    auto pc = std::make_unique<Pc>();
    ArrivingHost host(*pc);
    host.idle = false;
    power_on(*pc, &host);
    call(*pc, INT_MOUSE, 0x0000);
    queue_pointer_sample_for_test(*pc, {1, 100, 50});
    EXPECT_EQ(call(*pc, INT_MOUSE, POINTER_STATUS).bx.x, 1);  // the press, from the queue
    EXPECT_TRUE(host.asked.empty());

    host.arrivals.push_back({0, 120, 60});
    const Registers released = call(*pc, INT_MOUSE, POINTER_STATUS);
    EXPECT_EQ(released.bx.x, 0);
    EXPECT_EQ(released.cx.x, 120);
    EXPECT_EQ(host.asked, std::vector<bool>{false});  // collected, not waited for

    call(*pc, INT_MOUSE, POINTER_STATUS);  // nothing held: the host is left alone
    EXPECT_EQ(host.asked.size(), 1u);
}

TEST(PointerRelease, TheIdleCallWaitsForTheReleaseAlsoWithAKeyPending) {
    auto pc = std::make_unique<Pc>();
    ArrivingHost host(*pc);
    power_on(*pc, &host);
    call(*pc, INT_MOUSE, 0x0000);
    queue_pointer_sample_for_test(*pc, {1, 100, 50});
    call(*pc, INT_MOUSE, POINTER_STATUS);
    push_console_byte(*pc, 'x');  // typed while the button is held
    host.arrivals.push_back({0, 100, 50});
    call(*pc, INT_MOUSE, POINTER_STATUS);  // the host brings the release in
    EXPECT_EQ(pc->mouse.current.buttons, 0);
    host.asked.clear();

    queue_pointer_sample_for_test(*pc, {1, 100, 50});
    call(*pc, INT_MOUSE, POINTER_STATUS);
    call(*pc, INT_MULTIPLEX, RELEASE_TIME_SLICE);
    EXPECT_EQ(host.asked, std::vector<bool>{true});  // the key does not stop the wait
    host.asked.clear();
    call(*pc, INT_MOUSE, POINTER_STATUS);  // nothing came: still held
    call(*pc, INT_MOUSE, POINTER_STATUS);
    EXPECT_EQ(pc->mouse.current.buttons, 1);

    // With nothing held, a pending key means there is no waiting to do.
    queue_pointer_sample_for_test(*pc, {0, 100, 50});
    call(*pc, INT_MOUSE, POINTER_STATUS);
    host.asked.clear();
    call(*pc, INT_MULTIPLEX, RELEASE_TIME_SLICE);
    EXPECT_TRUE(host.asked.empty());
}

}  // namespace
