// The link against the simulated device, over loopback TCP and the in-process HID backend.
#include "hid_test_backends.h"
#include "link_test_support.h"
#include "tests/support/process_state.h"

#include "link/device_commands.h"
#include "link/device_link.h"
#include "model/device_info.h"
#include "model/param_images.h"
#include "sim/simulated_device.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The hooks may be called off the test thread, so the counts are atomics and the string lists are
// only touched under mutex.
struct Counters {
    std::atomic<int> removed{0};
    std::atomic<int> closeApp{0};
    std::mutex mutex;
    std::vector<std::string> boxes;
    std::vector<std::string> labels;
};

// The lambdas capture c by reference, so c must outlive the link. The message box hook always
// answers 1.
LinkHooks MakeHooks(Counters& c) {
    LinkHooks h;
    h.linkLost = [&c] { ++c.removed; };
    h.closeApplication = [&c] { ++c.closeApp; };
    h.messageBox = [&c](const std::string& text) {
        std::lock_guard lock(c.mutex);
        c.boxes.push_back(text);
        return 1;
    };
    h.identityText = [&c](const std::string& text) {
        std::lock_guard lock(c.mutex);
        c.labels.push_back(text);
    };
    return h;
}

// Holds the n-th hand-over of one message to the UI thread until Release(), so a test can act while a
// worker is blocked in it.
class GatedTarget : public RecordingTarget {
  public:
    // Only the call that brings the countdown to zero is held. onHold runs with the gate unlocked,
    // so it may block or use this target, and then the worker waits for Release. Every call, held
    // or not, is passed on to RecordingTarget afterwards.
    LRESULT Send(unsigned msg, WPARAM wParam, LPARAM lParam) override {
        std::unique_lock lock(m_gateMutex);
        if (m_left > 0 && msg == m_msg && --m_left == 0) {
            // Whatever the test does at this moment happens while the worker is stopped here.
            if (m_onHold) {
                lock.unlock();
                m_onHold();
                lock.lock();
            }
            m_held = true;
            m_gateCv.notify_all();
            m_gateCv.wait(lock, [&] { return m_released; });
        }
        lock.unlock();
        return RecordingTarget::Send(msg, wParam, lParam);
    }
    // Arms the gate for the n-th Send of msg from now and clears any earlier hold and release.
    void HoldNth(unsigned msg, int n, std::function<void()> onHold = {}) {
        std::lock_guard lock(m_gateMutex);
        m_msg = msg;
        m_left = n;
        m_onHold = std::move(onHold);
        m_held = false;
        m_released = false;
    }
    // False if nothing was held within 15 seconds.
    bool WaitHeld() {
        std::unique_lock lock(m_gateMutex);
        return m_gateCv.wait_for(lock, std::chrono::seconds(15), [&] { return m_held; });
    }
    // Zeroing the countdown keeps any later call from being held until HoldNth arms the gate
    // again.
    void Release() {
        std::lock_guard lock(m_gateMutex);
        m_left = 0;
        m_released = true;
        m_gateCv.notify_all();
    }

  private:
    std::mutex m_gateMutex;
    std::condition_variable m_gateCv;
    unsigned m_msg = 0;
    int m_left = 0;
    std::function<void()> m_onHold;
    bool m_held = false;
    bool m_released = false;
};

// The sim on one transport and a link that uses only that transport.
class LinkFixture : public LinkStateTest {
  protected:
    // On TCP no HID backend is made, so the link gets a null backend and USB is off; on USB the
    // sim's in-process backend is used and TCP is off. A 20 ms search pause keeps retries quick.
    void StartOn(SimTransport transport, const SimConfig& config = {}) {
        AwaitImages(); // the tests ask for the images themselves
        sim = std::make_unique<CSimulatedDevice>(config);
        LinkConfig lc;
        lc.searchPauseMs = 20;
        if (transport == SimTransport::Tcp) {
            ASSERT_TRUE(sim->StartTcp());
            lc.host = "127.0.0.1";
            lc.port = sim->Port();
            lc.useUsb = false;
        } else {
            backend = sim->MakeHidBackend();
            lc.useTcp = false;
        }
        link = std::make_unique<CDeviceLink>(backend.get(), lc, &target, MakeHooks(counters));
        link->Start();
    }
    // Up when either the USB flag or the socket state reads 1.
    bool Linked() const { return g_usbConnected == 1 || link->SocketState() == 1; }
    void Identify() {
        ASSERT_TRUE(Eventually([&] { return Linked(); }));
        ASSERT_EQ(SendIdentityQuery(), SendResult::Queued);
        ASSERT_TRUE(target.WaitFor(WM_DEVICE_IDENTIFIED));
    }
    void TearDown() override {
        // A worker still held in Send would keep the join in link.reset from returning, so the
        // gate is opened first.
        target.Release();
        link.reset(); // joins every thread before the sim goes
        sim.reset();
        LinkStateTest::TearDown();
    }

    // Declared before link, so target and counters are destroyed after the link and its threads.
    GatedTarget target;
    Counters counters;
    std::unique_ptr<CSimulatedDevice> sim;
    std::unique_ptr<HidBackend> backend;
    std::unique_ptr<CDeviceLink> link;
};

// delaySteps is the g_delayStepCount expected after identity for this class, plus flag and
// firmware date.
struct ModelCase {
    SimTransport transport;
    int modelClass;
    bool plus;
    int firmwareDate;
    int delaySteps;
};

// Builds names such as UsbClass1PlusDate191013.
std::string CaseName(const ::testing::TestParamInfo<ModelCase>& info) {
    const ModelCase& c = info.param;
    return std::string(c.transport == SimTransport::Usb ? "Usb" : "Tcp") + "Class" +
           std::to_string(c.modelClass) + (c.plus ? "Plus" : "") + "Date" + std::to_string(c.firmwareDate);
}

class LinkModelTest : public LinkFixture, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(LinkModelTest, IdentifiesAndReadsImagesAbc) {
    const ModelCase& c = GetParam();
    SimConfig config;
    config.modelClass = c.modelClass;
    config.modelPlus = c.plus;
    config.firmwareDate = c.firmwareDate;
    StartOn(c.transport, config);
    Identify();
    EXPECT_EQ(g_modelClass, c.modelClass);
    EXPECT_EQ(g_modelPlus, c.plus ? 1 : 0);
    EXPECT_EQ(g_firmwareDate, c.firmwareDate);
    EXPECT_EQ(g_delayStepCount, c.delaySteps);
    {
        std::lock_guard lock(counters.mutex);
        EXPECT_EQ(counters.labels, std::vector<std::string>{sim->Device().IdentityText()});
    }

    // For each image: how to ask for it, the message that says it arrived, the sim image to match,
    // and the two buffers that must both hold it.
    struct Step {
        std::function<SendResult()> request;
        unsigned done;
        SimImage image;
        const std::uint8_t* bytes;
        const std::uint8_t* shadow;
        int size;
    };
    const Step steps[] = {
        {[] { return SendReadImageA(kReadCurrentSetup); }, WM_IMAGE_A_RECEIVED, SimImage::A, g_imageA,
         g_imageAShadow, GetImageASize()},
        {SendRequestImageB, WM_IMAGE_B_RECEIVED, SimImage::B, g_imageB, g_imageBShadow, GetImageBSize()},
        {SendRequestImageC, WM_IMAGE_C_RECEIVED, SimImage::C, g_imageC, g_imageCShadow, kImageCSize},
    };
    // Images are asked for one at a time, each after the previous one's message.
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.image));
        ASSERT_EQ(s.request(), SendResult::Queued);
        ASSERT_TRUE(target.WaitFor(s.done));
        const SimBytes expected = sim->Device().Image(s.image);
        ASSERT_EQ(static_cast<int>(expected.size()), s.size);
        target.Locked([&] {
            EXPECT_EQ(SimBytes(s.bytes, s.bytes + s.size), expected);
            EXPECT_EQ(SimBytes(s.shadow, s.shadow + s.size), expected);
        });
    }
    // After the last image the progress is finished, and identity was handed over only once.
    EXPECT_EQ(g_progress, 1000);
    EXPECT_EQ(target.Count(WM_DEVICE_IDENTIFIED), 1u);
}

// Classes 2 and 4 appear with dates on both sides, so one class may expect 600 or 850 delay steps:
// class 2 at 201006 gives 600, at 201007 gives 850.
INSTANTIATE_TEST_SUITE_P(EveryModel, LinkModelTest,
                         ::testing::Values(ModelCase{SimTransport::Usb, 0, false, 210416, 600},
                                           ModelCase{SimTransport::Tcp, 0, false, 210416, 600},
                                           ModelCase{SimTransport::Usb, 1, true, 191013, 600},
                                           ModelCase{SimTransport::Tcp, 1, false, 190101,
                                                     600}, // the 1579-byte image A
                                           ModelCase{SimTransport::Usb, 2, false, 201007, 850},
                                           ModelCase{SimTransport::Tcp, 2, false, 201006, 600},
                                           ModelCase{SimTransport::Usb, 3, false, 210416, 850},
                                           ModelCase{SimTransport::Tcp, 4, false, 210416, 850},
                                           ModelCase{SimTransport::Usb, 4, false, 190101, 600}),
                         CaseName);

TEST_F(LinkFixture, UsbRemovalClosesTheLinkAndTheNextDeviceIsReadAnew) {
    StartOn(SimTransport::Usb);
    Identify();
    // Any value below 1000 shows whether the removal ends the progress.
    g_progress = 300;
    sim->SetUsbPresent(false);
    // The removal is told as exactly one lost link.
    ASSERT_TRUE(Eventually([&] { return counters.removed == 1; }));
    EXPECT_EQ(g_usbConnected, 0);
    EXPECT_EQ(g_deviceIdentified, 0);
    EXPECT_EQ(g_progress, 1000); // an open progress dialog ends

    sim->SetUsbPresent(true);
    ASSERT_TRUE(Eventually([&] { return g_usbConnected == 1; }));
    ASSERT_EQ(SendIdentityQuery(), SendResult::Queued);
    // A count of 2 means the new device is identified again, not left marked from before.
    EXPECT_TRUE(target.WaitFor(WM_DEVICE_IDENTIFIED, 2));
}

// The device goes while the dispatcher waits for the UI thread to take a reply; the reply's hand-over
// ends afterwards and must not undo what the removal cleared.
TEST_F(LinkFixture, UsbRemovalDuringAHandOverToTheUiIsNeverUndone) {
    struct Case {
        const char* name;
        unsigned held;      // the hand-over the dispatcher is stopped in
        bool identifyFirst; // the device is identified before the request
        int replyDelayMs;   // replies trickle, so the receiver is still reading when the device goes
        std::function<SendResult()> request;
    };
    // The first case holds the very first identity hand-over; the second holds the apply of image
    // A block 0 with replies slowed by 50 ms, so the receiver is mid-read when the device goes.
    const Case cases[] = {
        {"first identity", WM_DEVICE_IDENTIFIED, false, 0, SendIdentityQuery},
        {"image A block 0", WM_LINK_APPLY, true, 50, [] { return SendReadImageA(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(SimTransport::Usb);
        sim->Faults().SetReplyDelay(std::chrono::milliseconds(c.replyDelayMs));
        if (c.identifyFirst)
            Identify();
        else
            ASSERT_TRUE(Eventually([&] { return Linked(); }));
        // The removal runs inside the held hand-over, so it lands while the dispatcher is blocked
        // there.
        target.HoldNth(c.held, 1, [this] { sim->SetUsbPresent(false); });
        ASSERT_EQ(c.request(), SendResult::Queued);
        ASSERT_TRUE(target.WaitHeld());
        // The lost link is reported while the dispatcher is still held.
        ASSERT_TRUE(Eventually([&] { return counters.removed == 1; }));
        target.Release();
        // An empty receive ring shows the dispatcher has finished the held reply.
        ASSERT_TRUE(Eventually([] { return g_usbRxRing.Empty(); })); // the dispatcher is through
        EXPECT_EQ(g_deviceIdentified, 0);
        EXPECT_EQ(g_progress, 1000);

        // The next device is identified anew.
        const std::size_t identified = target.Count(WM_DEVICE_IDENTIFIED);
        sim->SetUsbPresent(true);
        ASSERT_TRUE(Eventually([&] { return g_usbConnected == 1; }));
        ASSERT_EQ(SendIdentityQuery(), SendResult::Queued);
        EXPECT_TRUE(target.WaitFor(WM_DEVICE_IDENTIFIED, identified + 1));

        // Torn down by hand in TearDown's order, with removed back at 0, so the next case starts
        // from a fresh link and counters.
        link.reset();
        sim.reset();
        backend.reset();
        target.Clear();
        counters.removed = 0;
        ResetProcessState();
    }
}

TEST_F(LinkFixture, ForeignProductIdIsReportedOnceAndNotLinked) {
    // Built by hand, since the product id must be overridden before a backend is made.
    sim = std::make_unique<CSimulatedDevice>();
    sim->SetUsbProductOverride(0x1234);
    backend = sim->MakeHidBackend();
    link = std::make_unique<CDeviceLink>(backend.get(), LinkConfig{.useTcp = false, .searchPauseMs = 20},
                                         &target, MakeHooks(counters));
    link->Start();
    ASSERT_TRUE(Eventually([&] { return counters.closeApp == 1; }));
    // With a 20 ms search pause this lets several more passes run; the box must still have come
    // only once.
    std::this_thread::sleep_for(200ms); // several more passes
    std::lock_guard lock(counters.mutex);
    EXPECT_EQ(counters.boxes, std::vector<std::string>{"USBD_PID_FS"});
    EXPECT_EQ(g_usbConnected, 0);
}

TEST_F(LinkFixture, DeviceWithoutPermissionIsNotLinked) {
    sim = std::make_unique<CSimulatedDevice>();
    // Opening fails with a permission error while the device stays listed.
    sim->SetUsbOpenError(HidOpenError::PermissionDenied);
    backend = sim->MakeHidBackend();
    link = std::make_unique<CDeviceLink>(backend.get(), LinkConfig{.useTcp = false, .searchPauseMs = 20},
                                         &target, MakeHooks(counters));
    link->Start();
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(counters.mutex);
        return !counters.boxes.empty();
    }));
    EXPECT_EQ(g_usbConnected, 0);
    std::lock_guard lock(counters.mutex);
    EXPECT_NE(counters.boxes[0].find("permission"), std::string::npos);

    // Once the permission is there, the next pass links.
    sim->SetUsbOpenError(HidOpenError::None);
    EXPECT_TRUE(Eventually([&] { return g_usbConnected == 1; }));
}

TEST_F(LinkFixture, DeviceInUpgradeModeAsksForFirmwareAndKeepsQueuedReports) {
    // The flag is raised just around this call so the command is queued before any device is
    // there.
    g_usbConnected = 1;
    ASSERT_EQ(SendSimpleCommand(kCmdFirmwareStart),
              SendResult::Queued); // queued for the device that comes back
    g_usbConnected = 0;
    SimConfig config;
    config.startInUpgradeMode = true;
    StartOn(SimTransport::Usb, config);
    // A device in upgrade mode asks for firmware, and the report queued earlier still reaches it.
    ASSERT_TRUE(target.WaitFor(WM_FIRMWARE_REQUEST));
    EXPECT_TRUE(sim->Log().WaitFor(kCmdFirmwareStart, 1, 15s));
}

TEST_F(LinkFixture, StaleUsbReportsNeverReachANewDevice) {
    // Queued the same way as in the upgrade test, but a device in normal mode must never receive
    // it.
    g_usbConnected = 1;
    ASSERT_EQ(SendSimpleCommand(kCmdFactoryReset), SendResult::Queued);
    g_usbConnected = 0;
    StartOn(SimTransport::Usb);
    Identify();
    EXPECT_EQ(sim->Log().Count(kCmdFactoryReset), 0u);
}

TEST_F(LinkFixture, StaleStreamCommandsNeverReachADeviceThatConnectsLater) {
    // Queued with no link flagged up at all; the device then comes over TCP.
    ASSERT_EQ(SendSimpleCommand(kCmdFactoryReset),
              SendResult::Queued); // factory reset while nothing is linked
    ASSERT_EQ(SendDeletePresets(0x3F), SendResult::Queued);
    StartOn(SimTransport::Tcp);
    Identify();
    // Neither the log nor the device's own count shows the queued commands.
    EXPECT_EQ(sim->Log().Count(kCmdFactoryReset), 0u);
    EXPECT_EQ(sim->Log().Count(kCmdDeletePresets), 0u);
    EXPECT_EQ(sim->Device().FactoryResets(), 0);
}

// The device closing the connection is a lost link, told once as a USB removal is; the link's own stop
// is not.
TEST_F(LinkFixture, DeviceClosingTheConnectionIsALostLinkAndTheKeeperReconnects) {
    StartOn(SimTransport::Tcp);
    Identify();
    // The keeper reconnects: the sim accepts a second connection and the socket is back at state
    // 1.
    sim->CloseConnection();
    ASSERT_TRUE(Eventually([&] { return sim->TcpConnectionsAccepted() == 2 && link->SocketState() == 1; }));
    // The close is told as one lost link, and the new connection carries a whole image A.
    EXPECT_EQ(counters.removed, 1);
    ASSERT_EQ(SendReadImageA(kReadCurrentSetup), SendResult::Queued);
    EXPECT_TRUE(target.WaitFor(WM_IMAGE_A_RECEIVED));
    // The link's own stop adds no lost-link report.
    link->Stop();
    EXPECT_EQ(counters.removed, 1);
}

TEST_F(LinkFixture, ReplyOfTheOldConnectionIsNeverTakenAsTheNextDevicesIdentity) {
    StartOn(SimTransport::Tcp);
    ASSERT_TRUE(Eventually([&] { return Linked(); }));
    // The dispatcher stops inside image C's hand-over; an identity reply queues behind it.
    target.HoldNth(WM_LINK_APPLY, 1);
    ASSERT_EQ(SendRequestImageC(), SendResult::Queued);
    ASSERT_TRUE(target.WaitHeld());
    ASSERT_EQ(SendIdentityQuery(), SendResult::Queued);
    // Two pending: the held image C frame and the identity reply.
    ASSERT_TRUE(Eventually([] { return g_rxFrameRing.Pending() == 2; })); // the held slot counts too
    fprintf(stderr, "DBG pending %d state %d\n", g_rxFrameRing.Pending(), link->SocketState());

    // The next connection reaches a device that says nothing.
    sim->Faults().SetSilent(true);
    sim->CloseConnection();
    ASSERT_TRUE(Eventually([&] { return sim->TcpConnectionsAccepted() == 2; }));
    fprintf(stderr, "DBG pending %d state %d\n", g_rxFrameRing.Pending(), link->SocketState());
    // Released only after the second connection is accepted, so the old reply is dispatched after
    // the reconnect.
    target.Release();
    ASSERT_TRUE(Eventually([&] { return link->SocketState() == 1; }));
    fprintf(stderr, "DBG pending %d state %d id %d\n", g_rxFrameRing.Pending(), link->SocketState(),
            g_deviceIdentified.load());
    // The query reaches the silent device, its second in the log, yet 300 ms later nothing is
    // identified.
    ASSERT_EQ(SendIdentityQuery(), SendResult::Queued);
    ASSERT_TRUE(sim->Log().WaitFor(kCmdIdentityQuery, 2, 15s));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(g_deviceIdentified, 0);
    EXPECT_EQ(target.Count(WM_DEVICE_IDENTIFIED), 0u);
}

TEST_F(LinkFixture, WithUsbOpenTheKeeperNeverConnects) {
    sim = std::make_unique<CSimulatedDevice>();
    ASSERT_TRUE(sim->StartTcp());
    backend = sim->MakeHidBackend();
    link = std::make_unique<CDeviceLink>(
        backend.get(), LinkConfig{.host = "127.0.0.1", .port = sim->Port(), .searchPauseMs = 20}, &target,
        MakeHooks(counters));
    link->Start();
    Identify();
    // With USB open the keeper must not connect even after this wait.
    std::this_thread::sleep_for(2500ms); // past the keeper's first attempt
    EXPECT_EQ(sim->TcpConnectionsAccepted(), 0);
    EXPECT_EQ(link->SocketState(), 0);
}

TEST_F(LinkFixture, RepliesWithWrongSumsAreDroppedOnBothLinks) {
    for (SimTransport t : {SimTransport::Usb, SimTransport::Tcp}) {
        SCOPED_TRACE(t == SimTransport::Usb ? "USB" : "TCP");
        StartOn(t);
        // With sums corrupted the query still reaches the sim, but its reply must be dropped.
        sim->Faults().SetCorruptSums(true);
        ASSERT_TRUE(Eventually([&] { return Linked(); }));
        ASSERT_EQ(SendIdentityQuery(), SendResult::Queued);
        ASSERT_TRUE(sim->Log().WaitFor(kCmdIdentityQuery, 1, 15s));
        std::this_thread::sleep_for(300ms); // the broken reply has long arrived
        EXPECT_EQ(g_deviceIdentified, 0);
        EXPECT_EQ(target.Count(WM_DEVICE_IDENTIFIED), 0u);

        // With sums right again identity works on the same link, so the dropped reply did not stop
        // the receiver.
        sim->Faults().SetCorruptSums(false);
        Identify();
        // Torn down by hand before the next transport.
        link.reset();
        sim.reset();
        backend.reset();
        target.Clear();
        ResetProcessState();
    }
}

// Counts the enumeration passes of the backend it wraps.
class CountingBackend : public HidBackend {
  public:
    explicit CountingBackend(std::unique_ptr<HidBackend> inner) : m_inner(std::move(inner)) {}
    std::vector<HidDeviceEntry> Enumerate(std::uint16_t vendorId) override {
        // Each Enumerate call is one search pass.
        ++passes;
        return m_inner->Enumerate(vendorId);
    }
    std::unique_ptr<HidDevice> Open(const std::string& path, HidOpenError* error) override {
        return m_inner->Open(path, error);
    }
    std::atomic<int> passes{0};

  private:
    std::unique_ptr<HidBackend> m_inner;
};

TEST_F(LinkFixture, NoEnumerationWhileEitherLinkIsUp) {
    // USB up: the pass that opened the device is the last one.
    sim = std::make_unique<CSimulatedDevice>();
    auto usb = std::make_unique<CountingBackend>(sim->MakeHidBackend());
    CountingBackend* counter = usb.get();
    backend = std::move(usb);
    link = std::make_unique<CDeviceLink>(backend.get(), LinkConfig{.useTcp = false, .searchPauseMs = 20},
                                         &target, MakeHooks(counters));
    link->Start();
    ASSERT_TRUE(Eventually([&] { return g_usbConnected == 1; }));
    // With USB linked no further pass may start within 300 ms.
    int before = counter->passes;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(counter->passes, before);
    // The link goes first, since it holds a raw pointer to backend; the backend goes before the
    // sim that made it.
    link.reset();
    backend.reset();
    sim.reset();
    ResetLinkState();

    // TCP up while no USB device is present: the passes stop (one may have been under way).
    sim = std::make_unique<CSimulatedDevice>();
    ASSERT_TRUE(sim->StartTcp());
    sim->SetUsbPresent(false);
    usb = std::make_unique<CountingBackend>(sim->MakeHidBackend());
    counter = usb.get();
    backend = std::move(usb);
    link = std::make_unique<CDeviceLink>(
        backend.get(), LinkConfig{.host = "127.0.0.1", .port = sim->Port(), .searchPauseMs = 20}, &target,
        MakeHooks(counters));
    link->Start();
    ASSERT_TRUE(Eventually([&] { return link->SocketState() == 1; }));
    // Passes ran before TCP came up; after that, at most the one under way may finish.
    EXPECT_GT(counter->passes, 0);
    before = counter->passes;
    std::this_thread::sleep_for(300ms);
    EXPECT_LE(counter->passes, before + 1);
    EXPECT_EQ(g_usbConnected, 0);
}

TEST_F(LinkFixture, NoTwoThreadsCallOneHidHandleAtOnce) {
    // StartOn is not used here, so the images are awaited directly.
    AwaitImages();
    sim = std::make_unique<CSimulatedDevice>();
    // Every HID call goes through the checker, which counts calls that begin while another is
    // inside the same handle.
    auto checking = std::make_unique<OverlapCheckingBackend>(sim->MakeHidBackend());
    OverlapCheckingBackend* checker = checking.get();
    backend = std::move(checking);
    link = std::make_unique<CDeviceLink>(backend.get(), LinkConfig{.useTcp = false, .searchPauseMs = 20},
                                         &target, MakeHooks(counters));
    link->Start();
    Identify();
    ASSERT_EQ(SendReadImageA(false), SendResult::Queued); // writes while the receiver reads
    ASSERT_TRUE(target.WaitFor(WM_IMAGE_A_RECEIVED));
    ASSERT_EQ(SendRequestImageB(), SendResult::Queued);
    ASSERT_TRUE(target.WaitFor(WM_IMAGE_B_RECEIVED));
    sim->SetUsbPresent(false); // unplugging: the receiver's read fails while the writer may write
    ASSERT_TRUE(Eventually([&] { return counters.removed == 1; }));
    EXPECT_EQ(checker->overlaps, 0);
}

TEST_F(LinkFixture, ShortUsbReportIsNeverCompletedByAnEarlierOne) {
    // A channel name in slot 0, 49 one-byte replies that bring the ring round to slot 0 again, then a
    // read of a single byte equal to the name's length byte.
    std::vector<std::uint8_t> name(64, 0);
    // The scripted reads have no report-id byte: 22 is the length, 0x0F and channel 3 begin the
    // payload, the name follows and the rest of the 22 bytes are zero.
    name[0] = 22;
    name[1] = 0x0F;
    name[2] = 3;
    std::memcpy(&name[3], "Door left", 9);
    // The sum covers the 22 payload bytes at indices 1 to 22.
    name[23] = sum8(&name[1], 22);
    std::vector<std::vector<std::uint8_t>> reads{name};
    std::vector<std::uint8_t> ack(64, 0);
    // A one-byte reply: length 1, payload 0x10, sum 0x10.
    ack[0] = 1;
    ack[1] = 0x10;
    ack[2] = 0x10;
    reads.insert(reads.end(), UsbRing::kSlots - 1, ack);
    // One byte, equal to the 22 that slot 0 last held as a length; if the slot kept the old name's
    // other bytes, it would parse as a second valid name.
    reads.push_back({22});
    auto scripted = std::make_unique<ScriptedHidBackend>(reads);
    ScriptedHidBackend* script = scripted.get();
    backend = std::move(scripted);
    link = std::make_unique<CDeviceLink>(backend.get(), LinkConfig{.useTcp = false, .searchPauseMs = 20},
                                         &target, MakeHooks(counters));
    link->Start();
    // Every scripted read has been handed out.
    ASSERT_TRUE(Eventually([&] { return script->Played() == reads.size(); }));
    std::this_thread::sleep_for(200ms); // the last read has long reached the ring
    ASSERT_TRUE(Eventually([] { return g_usbRxRing.Empty(); }));
    // The name arrives once only, for channel 3.
    EXPECT_EQ(target.Count(WM_CHANNEL_NAME_CHANGED), 1u);
    target.Locked([] { EXPECT_EQ(g_channelName[3], "Door left"); });
}

TEST_F(LinkFixture, StopJoinsEveryThreadInMidTransfer) {
    for (SimTransport t : {SimTransport::Usb, SimTransport::Tcp}) {
        StartOn(t);
        Identify();
        ASSERT_EQ(SendReadImageA(kReadCurrentSetup), SendResult::Queued);
        ASSERT_TRUE(sim->Log().WaitFor(kCmdReadImageA, 1, 15s));
        link.reset(); // replies still arriving
        // Stopping clears the USB flag even though replies were still arriving.
        EXPECT_EQ(g_usbConnected, 0);
        sim.reset();
        backend.reset();
        ResetLinkState();
    }
    // A link whose keeper is trying a port where nothing listens.
    link = std::make_unique<CDeviceLink>(nullptr, LinkConfig{.host = "127.0.0.1", .port = 1, .useUsb = false},
                                         &target, LinkHooks{});
    link->Start();
    // Long enough for the keeper to be retrying; the reset must still join it.
    std::this_thread::sleep_for(1100ms);
    link.reset();
}

} // namespace
