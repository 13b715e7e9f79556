#include "link_test_support.h"

#include "link/device_identity.h"
#include "link/device_link.h"
#include "link/image_reads.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"
#include "tests/support/process_state.h"

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes IdentityReply(const std::string& text, std::uint8_t preset = 2, std::size_t n = 24) {
    Bytes p{0x01, 0x02, 0x03};
    p.resize(3 + 14, ' ');
    std::memcpy(p.data() + 3, text.data(), std::min<std::size_t>(text.size(), 14));
    p.push_back(4);      // input source
    p.push_back(preset); // current preset
    p.push_back(0x81);   // option bits
    for (std::uint8_t b : {0x56, 0x34, 0x12, 0x9A})
        p.push_back(b); // setup word 0x123456, signal level 0x9A
    p.resize(n);
    return p;
}

class ReplyDispatcherTest : public LinkStateTest {
  protected:
    ReplyDispatcherTest() {
        hooks.identityText = [this](const std::string& t) { labels.push_back(t); };
        hooks.firmwareBlockRequest = [this](std::uint8_t h, std::uint8_t l, LinkKind k) {
            firmwareRequests.push_back({h, l, static_cast<std::uint8_t>(k == LinkKind::Usb)});
        };
        hooks.sceneExportBlock = [this](int b, std::span<const std::uint8_t, 32> d) {
            sceneBlocks.push_back(b);
            sceneFirstByte = d[0];
        };
        hooks.sceneImportAck = [this](int b) { sceneAcks.push_back(b); };
        link = std::make_unique<CDeviceLink>(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, &target,
                                             hooks);
    }
    void Dispatch(const Bytes& p, LinkKind kind = LinkKind::Usb) { link->DispatchReply(p, kind); }

    RecordingTarget target;
    LinkHooks hooks;
    std::unique_ptr<CDeviceLink> link;
    std::vector<std::string> labels;
    std::vector<Bytes> firmwareRequests;
    std::vector<int> sceneBlocks, sceneAcks;
    int sceneFirstByte = -1;
};

struct IdentityCase {
    const char* text;
    DeviceIdentity expected;
};

TEST(DeviceIdentity, DecodesModelFamilyDateAndDelaySteps) {
    const std::vector<IdentityCase> cases = {
        {"DS7B..191013..", {1, 1, 1, 191013, 600}},
        {"DS6x..210416..", {0, 0, 0, 210416, 600}}, // class 0 keeps 600 steps at any date
        {"DSAx..210416..", {3, 0, 0, 210416, 850}},
        {"DS8B..201006..", {1, 0, 1, 201006, 600}},
        {"DS8x..201007..", {1, 0, 0, 201007, 850}},
        {"DSGx..190101..", {4, 0, 0, 190101, 600}},
        {"DSQx..210101..", {2, 0, 0, 210101, 850}},
        {"DS6x..20A101..", {0, 0, 0, 20, 600}},       // conversion stops at the first non-digit
        {"DSGx..2101019999", {4, 0, 0, 210101, 850}}, // never more than six digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DeviceIdentity id = DecodeIdentityText(c.text);
        EXPECT_EQ(id.modelClass, c.expected.modelClass);
        EXPECT_EQ(id.modelPlus, c.expected.modelPlus);
        EXPECT_EQ(id.modelFamily, c.expected.modelFamily);
        EXPECT_EQ(id.firmwareDate, c.expected.firmwareDate);
        EXPECT_EQ(id.delayStepCount, c.expected.delayStepCount);
    }
}

TEST_F(ReplyDispatcherTest, FirstIdentityDecodesAndAnnouncesLaterOnesOnlyRefresh) {
    g_subwooferMask = 0x30;
    g_delayGroup[3] = 0x0F;
    Bytes first = IdentityReply("DS7B..191013..", 9);
    first[2] = 8; // no save mode
    Dispatch(first);
    EXPECT_EQ(g_deviceIdentified, 1);
    EXPECT_EQ(g_modelClass, 1);
    EXPECT_EQ(g_modelPlus, 1);
    EXPECT_EQ(g_modelFamily, 1);
    EXPECT_EQ(g_firmwareDate, 191013);
    EXPECT_EQ(g_delayStepCount, 600);
    EXPECT_EQ(g_saveMode, 0);
    EXPECT_EQ(g_curPreset, 0); // 9 is no slot
    EXPECT_EQ(g_inputSource, 4);
    EXPECT_EQ(g_optionBits, 0x81);
    EXPECT_EQ(g_setupOptions, 0x123456);
    EXPECT_EQ(g_setupLevel, 0x9A);
    EXPECT_EQ(std::string(g_deviceIdText), "DS7B..191013..");
    EXPECT_EQ(g_subwooferMask, 0); // image C state cleared for the new link
    EXPECT_EQ(g_delayGroup[3], 0);
    EXPECT_EQ(labels, std::vector<std::string>{"DS7B..191013.."});
    EXPECT_EQ(target.Count(WM_DEVICE_IDENTIFIED), 1u);

    Dispatch(IdentityReply("DSGx..210416..", 5));
    EXPECT_EQ(g_curPreset, 5);
    EXPECT_EQ(g_saveMode, 3);
    EXPECT_EQ(g_modelClass, 1); // a second device on the same link is not decoded again
    EXPECT_EQ(labels.size(), 1u);
    EXPECT_EQ(target.Count(WM_DEVICE_IDENTIFIED), 1u);
    EXPECT_EQ(std::string(g_deviceIdText), "DSGx..210416..");

    // The poll's repeats of a known text refresh the values without a trip to the UI thread.
    const int trips = target.Locked([&] { return target.applies; });
    Dispatch(IdentityReply("DSGx..210416..", 4));
    EXPECT_EQ(g_curPreset, 4);
    EXPECT_EQ(target.Locked([&] { return target.applies; }), trips);
    EXPECT_EQ(std::string(g_deviceIdText), "DSGx..210416..");
}

TEST_F(ReplyDispatcherTest, IdentityFormsAndRejects) {
    Bytes wrongSub = IdentityReply("DSGx..210416..");
    wrongSub[1] = 0x01;
    Dispatch(wrongSub);
    EXPECT_EQ(g_deviceIdentified, 0);
    EXPECT_TRUE(target.Messages().empty());

    Dispatch(IdentityReply("DSGx..210416..", 2, 19)); // too short for the identity text and fields
    EXPECT_EQ(g_deviceIdentified, 0);

    for (std::size_t n : {20u, 21u, 23u}) { // without all of the long form's bytes: short form
        g_setupOptions = 77;
        g_setupLevel = 77;
        Dispatch(IdentityReply("DSGx..210416..", 2, n));
        EXPECT_EQ(g_setupOptions, 0) << n;
        EXPECT_EQ(g_setupLevel, 0) << n;
    }
    Dispatch(IdentityReply("DSGx..210416..", 2, 24));
    EXPECT_EQ(g_setupOptions, 0x123456);
    EXPECT_EQ(g_saveMode, 3);
}

TEST_F(ReplyDispatcherTest, ImageABlocksFillImageAndShadowAndAnnounceOnce) {
    AwaitImages();
    g_modelClass = 0;
    g_firmwareDate = 210416; // 2371 bytes, 75 blocks, the last carries 3
    std::memset(g_imageA, 0xEE, sizeof g_imageA);
    for (int b = 0; b < 75; ++b) {
        Bytes p{0x04, static_cast<std::uint8_t>(b)};
        const int len = b == 74 ? 3 : 32;
        for (int i = 0; i < len; ++i)
            p.push_back(static_cast<std::uint8_t>(b * 32 + i));
        Dispatch(p, b % 2 ? LinkKind::Usb : LinkKind::Stream);
        EXPECT_EQ(target.Count(WM_IMAGE_A_RECEIVED), b == 74 ? 1u : 0u);
    }
    EXPECT_EQ(g_progress, 1000);
    for (int i = 0; i < 2371; ++i) {
        ASSERT_EQ(g_imageA[i], static_cast<std::uint8_t>(i)) << i;
        ASSERT_EQ(g_imageAShadow[i], static_cast<std::uint8_t>(i)) << i;
    }
    EXPECT_EQ(g_imageA[2371], 0xEE);
}

// A hole is visible: the block map lacks it and the progress stays short of 1000 until the answer to
// the next read fills it, whatever neighbours come swapped.
TEST_F(ReplyDispatcherTest, ImageBlocksAreMarkedAndProgressCountsTheBlocksInPlace) {
    AwaitImages();
    g_modelClass = 0;
    g_firmwareDate = 210416; // 75 blocks of image A
    g_imageABlocks.Clear();
    auto block = [](int b) {
        Bytes p{0x04, static_cast<std::uint8_t>(b)};
        p.resize(2 + (b == 74 ? 3 : 32), 0x11);
        return p;
    };
    for (int i = 0; i < 75; ++i) {
        const int b = i == 73 ? 74 : i == 74 ? 73 : i < 72 ? (i ^ 1) : i; // neighbours swapped, the last too
        if (b != 40)
            Dispatch(block(b));
    }
    EXPECT_EQ(target.Count(WM_IMAGE_A_RECEIVED), 1u);
    EXPECT_FALSE(g_imageABlocks.Has(40));
    EXPECT_EQ(g_imageABlocks.Count(75), 74);
    EXPECT_EQ(g_progress, 74 * 1000 / 75);
    g_imageAReads.Asked(); // the hole is asked for again
    for (int b = 0; b < 75; ++b)
        Dispatch(block(b));
    EXPECT_TRUE(g_imageABlocks.Complete(75));
    EXPECT_EQ(g_progress, 1000);
}

// The handler of the image's last block may give up on it (its holes never fill) and close the
// progress dialog: the block's own progress, published after the handler, must not open it again.
TEST_F(ReplyDispatcherTest, AGiveUpInTheImageHandlerKeepsTheDialogClosed) {
    AwaitImages();
    g_modelClass = 0;
    g_firmwareDate = 210416; // 75 blocks of image A
    g_imageABlocks.Clear();
    target.onSend = [](unsigned msg) {
        if (msg == WM_IMAGE_A_RECEIVED)
            g_progress = 1000; // the give-up
    };
    for (int b = 0; b < 75; ++b) {
        if (b == 40)
            continue;
        Bytes p{0x04, static_cast<std::uint8_t>(b)};
        p.resize(2 + (b == 74 ? 3 : 32), 0x11);
        Dispatch(p);
    }
    EXPECT_EQ(target.Count(WM_IMAGE_A_RECEIVED), 1u);
    EXPECT_EQ(g_progress, 1000);
}

TEST_F(ReplyDispatcherTest, ImagesBAndCFillImageAndShadow) {
    AwaitImages();
    g_modelClass = 4;
    g_firmwareDate = 210416; // image B of 405 bytes: 8 blocks, the last carries 13
    for (int b = 0; b < 8; ++b) {
        Bytes p{0x0E, static_cast<std::uint8_t>(b)};
        p.resize(2 + (b == 7 ? 13 : 56), static_cast<std::uint8_t>(b + 1));
        Dispatch(p);
    }
    EXPECT_EQ(target.Count(WM_IMAGE_B_RECEIVED), 1u);
    EXPECT_EQ(g_imageB[404], 8);
    EXPECT_EQ(g_imageBShadow[0], 1);
    EXPECT_EQ(g_progress, 0); // image B does not drive the read-all progress

    Bytes c{0x13, 0x00};
    for (int i = 0; i < 36; ++i)
        c.push_back(static_cast<std::uint8_t>(0xC0 + i));
    Dispatch(c);
    EXPECT_EQ(target.Count(WM_IMAGE_C_RECEIVED), 1u);
    EXPECT_EQ(g_imageC[35], 0xC0 + 35);
    EXPECT_EQ(g_imageCShadow[0], 0xC0);
}

// The device answers in order, one whole answer per read. Only an awaited answer for the setup the
// device holds now reaches the image and its shadow: the answers still due for reads sent before a
// setup change (a factory reset, a recall) are passed over whole, also one whose last block comes
// twice, and a new link owes nothing of the old one.
TEST_F(ReplyDispatcherTest, OnlyAnAwaitedAnswerForTheSetupHeldNowIsStored) {
    struct Case {
        const char* name;
        int dueBeforeChange; // reads asked before the setup changed
        bool linkRenewed;    // between the change and the next read
        bool awaited;
        bool lastBlockTwice; // the first answer's last block comes twice
        int answers;         // answers that arrive, the k-th filled with k
        int stored;          // the answer the image then holds (0: none)
    };
    const Case cases[] = {
        {"one read, awaited", 0, false, true, false, 1, 1},
        {"two answers due before the change", 2, false, true, false, 3, 3},
        {"the stale answer's last block twice", 1, false, true, true, 2, 2},
        {"nothing awaited", 0, false, false, false, 1, 0},
        {"the old link's answers are gone with it", 1, true, true, false, 1, 1},
    };
    g_modelClass = 4;
    g_firmwareDate = 210416; // image B of 405 bytes: 8 blocks
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetImageReads();
        target.Clear();
        std::memset(g_imageB, 0xEE, 405);
        std::memset(g_imageBShadow, 0xEE, 405);
        for (int i = 0; i < c.dueBeforeChange; ++i)
            g_imageBReads.Asked();
        g_imageBReads.SetupChanged();
        if (c.linkRenewed)
            ForgetImageReads();
        g_imageBReads.Asked();
        g_imageBReads.Await(c.awaited);
        for (int k = 1; k <= c.answers; ++k) {
            for (int b = 0; b < 8; ++b) {
                Bytes p{0x0E, static_cast<std::uint8_t>(b)};
                p.resize(2 + (b == 7 ? 13 : 56), static_cast<std::uint8_t>(k));
                Dispatch(p);
                if (b == 7 && k == 1 && c.lastBlockTwice)
                    Dispatch(p);
            }
        }
        const int expected = c.stored == 0 ? 0xEE : c.stored;
        EXPECT_EQ(g_imageB[0], expected);
        EXPECT_EQ(g_imageBShadow[404], expected);
        EXPECT_EQ(target.Count(WM_IMAGE_B_RECEIVED), c.stored == 0 ? 0u : 1u);
        EXPECT_EQ(g_imageBReads.InFlight(), 0);
        EXPECT_EQ(g_imageBReads.Stale(), 0);
    }
}

// The link may deliver an identity reply twice: the repeat is taken for the next query and retires a
// read the device has still to answer. That answer, coming after a setup change, is passed over (it
// holds the setup from before); the read asked after the change is taken.
TEST_F(ReplyDispatcherTest, ARepeatedIdentityReplyLetsNoAnswerFromBeforeAChangeThrough) {
    g_modelClass = 4;
    g_firmwareDate = 210416; // image B: 8 blocks
    const auto answer = [this](std::uint8_t fill) {
        for (int b = 0; b < 8; ++b) {
            Bytes p{0x0E, static_cast<std::uint8_t>(b)};
            p.resize(2 + (b == 7 ? 13 : 56), fill);
            Dispatch(p);
        }
    };
    IdentityQueried();
    g_imageBReads.Asked(); // the device answers it late
    IdentityQueried();
    Dispatch(IdentityReply("DSGx..210416..")); // the first query's
    Dispatch(IdentityReply("DSGx..210416..")); // the same once more, taken for the second query's
    EXPECT_EQ(g_imageBReads.InFlight(), 0);
    g_imageBReads.SetupChanged();
    g_imageBReads.Asked();
    g_imageBReads.Await(true);
    answer(0x41); // the first read's, from before the change
    EXPECT_EQ(target.Count(WM_IMAGE_B_RECEIVED), 0u);
    EXPECT_NE(g_imageBReads.TakeStaleEnded(), CImageReads::StaleEnd::None) << "asked again at once";
    g_imageBReads.Asked();
    answer(0x42); // the read after the change
    EXPECT_EQ(target.Count(WM_IMAGE_B_RECEIVED), 1u);
    EXPECT_EQ(g_imageB[0], 0x42);
}

// A read the device never answered (it was hung for a while) is not waited for after a setup change
// once the reply to an identity query sent after it has come. A reply is taken for the oldest query
// still due: after lost queries it retires less than it could, never a read still due, and a reply the
// device repeats finds no query due and retires nothing. As the reply may itself have been a repeat,
// the retired read may still be answered: the next answer is passed over while it may be that one's.
TEST_F(ReplyDispatcherTest, AnIdentityReplyRetiresTheReadsAskedBeforeItsQuery) {
    g_modelClass = 4;
    g_firmwareDate = 210416; // image B: 8 blocks
    g_imageBReads.Asked();   // lost
    IdentityQueried();       // lost too
    g_imageBReads.Asked();   // lost, asked after the first query
    IdentityQueried();
    Dispatch(IdentityReply("DSGx..210416..")); // the second query's, taken for the first one's
    EXPECT_EQ(g_imageBReads.InFlight(), 1);
    g_imageBReads.SetupChanged(); // the second read is still taken for due
    IdentityQueried();            // the fence: one query more than are due
    IdentityQueried();
    g_imageBReads.Asked();
    g_imageBReads.Await(true);
    Dispatch(IdentityReply("DSGx..210416..")); // the first fence query's, taken for the second query's
    EXPECT_EQ(g_imageBReads.Stale(), 0);
    const auto answer = [this](std::uint8_t fill) {
        for (int b = 0; b < 8; ++b) {
            Bytes p{0x0E, static_cast<std::uint8_t>(b)};
            p.resize(2 + (b == 7 ? 13 : 56), fill);
            Dispatch(p);
        }
    };
    answer(0x41); // the retired read's, had that reply been a repeat: passed over
    EXPECT_EQ(target.Count(WM_IMAGE_B_RECEIVED), 0u);
    EXPECT_EQ(g_imageBReads.TakeStaleEnded(), CImageReads::StaleEnd::Stale);
    g_imageBReads.Asked();
    answer(0x42); // no read it may be is left
    EXPECT_EQ(target.Count(WM_IMAGE_B_RECEIVED), 1u);
    EXPECT_EQ(g_imageB[0], 0x42);
    EXPECT_EQ(g_imageBReads.InFlight(), 0);
    Dispatch(IdentityReply("DSGx..210416..")); // the second fence query's
    g_imageBReads.Asked();
    Dispatch(IdentityReply("DSGx..210416..")); // repeated: no query is due, nothing is retired
    EXPECT_EQ(g_imageBReads.InFlight(), 1);
}

// Plays a UI thread with one queue: PostApply and Post queue, Send first runs what was queued before
// it. Records the messages as they run and counts the hand-overs of closures.
class QueueTarget : public IMessageTarget {
  public:
    LRESULT Send(unsigned msg, WPARAM wParam, LPARAM lParam) override {
        RunQueued();
        if (msg == WM_LINK_APPLY)
            (*reinterpret_cast<std::function<void()>*>(lParam))();
        else
            Ran(msg, wParam);
        return 0;
    }
    void Post(unsigned msg, WPARAM wParam, LPARAM) override {
        m_queue.push_back([this, msg, wParam] { Ran(msg, wParam); });
    }
    void PostApply(std::function<void()> fn) override {
        ++handOvers;
        m_queue.push_back(std::move(fn));
    }
    void RunQueued() {
        while (!m_queue.empty()) {
            auto fn = std::move(m_queue.front());
            m_queue.erase(m_queue.begin());
            fn();
        }
    }

    std::function<void(unsigned msg)> onMessage;
    std::vector<std::pair<unsigned, WPARAM>> ran;
    int handOvers = 0;

  private:
    void Ran(unsigned msg, WPARAM wParam) {
        ran.emplace_back(msg, wParam);
        if (onMessage)
            onMessage(msg);
    }
    std::vector<std::function<void()>> m_queue;
};

// A read-all's replies taken as one burst (as the dispatcher takes what arrived together) leave for
// the UI thread in a few hand-overs, yet store what they store one by one, and every message runs
// where it did: each image announced after its blocks are stored, each name change after its name.
TEST_F(LinkStateTest, ABurstIsHandedOverTogetherAndStoresWhatOneByOneStores) {
    g_modelClass = 4;
    g_firmwareDate = 210416; // image A 3163 bytes (99 blocks), image B 405 (8 blocks)
    std::vector<Bytes> replies{IdentityReply("DSGx..210416..")};
    auto blocks = [&](std::uint8_t code, int size, int block, int seed) {
        for (int b = 0; b * block < size; ++b) {
            Bytes p{code, static_cast<std::uint8_t>(b)};
            for (int i = b * block; i < std::min(size, (b + 1) * block); ++i)
                p.push_back(static_cast<std::uint8_t>(i * seed + 1));
            replies.push_back(p);
        }
    };
    blocks(0x04, 3163, 32, 7);
    for (std::uint8_t slot = 0; slot < 7; ++slot) {
        Bytes p{0x0D, slot};
        p.resize(22, static_cast<std::uint8_t>('a' + slot));
        replies.push_back(p);
    }
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
        Bytes p{0x0F, ch};
        p.resize(22, ch % 3 ? static_cast<std::uint8_t>('A' + ch) : 0); // some empty: default names
        replies.push_back(p);
    }
    blocks(0x0E, 405, 56, 5);
    Bytes c{0x13, 0};
    c.resize(38, 0x5C);
    replies.push_back(c);

    struct Outcome {
        std::vector<std::uint8_t> store;
        std::vector<std::string> names;
        std::vector<std::pair<unsigned, WPARAM>> messages;
        bool imagesInPlaceWhenAnnounced = true;
        int handOvers = 0;
    };
    auto run = [&](bool burst) {
        ResetProcessState();
        AwaitImages();
        g_modelClass = 4;
        g_firmwareDate = 210416;
        QueueTarget ui;
        Outcome out;
        ui.onMessage = [&](unsigned msg) {
            if (msg == WM_IMAGE_A_RECEIVED)
                out.imagesInPlaceWhenAnnounced &= g_imageA[3162] == static_cast<std::uint8_t>(3162 * 7 + 1);
            if (msg == WM_IMAGE_B_RECEIVED)
                out.imagesInPlaceWhenAnnounced &=
                    g_imageBShadow[404] == static_cast<std::uint8_t>(404 * 5 + 1);
            if (msg == WM_IMAGE_C_RECEIVED)
                out.imagesInPlaceWhenAnnounced &= g_imageC[35] == 0x5C;
        };
        CDeviceLink link(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, &ui);
        if (burst)
            link.DispatchBurst(replies, LinkKind::Stream);
        else
            for (const Bytes& p : replies)
                link.DispatchReply(p, LinkKind::Stream);
        ui.RunQueued();
        for (const auto& [bytes, size] : {std::pair{g_imageA, 3163},
                                          {g_imageAShadow, 3163},
                                          {g_imageB, 405},
                                          {g_imageBShadow, 405},
                                          {g_imageC, 36},
                                          {g_imageCShadow, 36}})
            out.store.insert(out.store.end(), bytes, bytes + size);
        out.store.insert(out.store.end(), &g_presetName[0][0], &g_presetName[0][0] + sizeof g_presetName);
        out.store.insert(out.store.end(), g_deviceIdText, g_deviceIdText + sizeof g_deviceIdText);
        out.names.assign(g_channelName, g_channelName + 16);
        out.messages = ui.ran;
        out.handOvers = ui.handOvers;
        return out;
    };
    const Outcome single = run(false), burst = run(true);
    EXPECT_EQ(burst.store, single.store);
    EXPECT_EQ(burst.names, single.names);
    EXPECT_EQ(burst.names[0], "CH1");
    EXPECT_EQ(burst.names[1], std::string(20, 'B'));
    EXPECT_EQ(burst.messages, single.messages);
    EXPECT_EQ(std::count_if(burst.messages.begin(), burst.messages.end(),
                            [](auto& m) { return m.first == WM_CHANNEL_NAME_CHANGED; }),
              16);
    EXPECT_TRUE(single.imagesInPlaceWhenAnnounced);
    EXPECT_TRUE(burst.imagesInPlaceWhenAnnounced);
    EXPECT_EQ(g_presetNamesLoaded, 1);
    // One by one every store write is a hand-over of its own; a burst's leave in runs.
    EXPECT_EQ(single.handOvers, static_cast<int>(replies.size()) - 1); // the last preset name waits
    EXPECT_LT(burst.handOvers, single.handOvers / 3);
}

TEST_F(ReplyDispatcherTest, NamesAndAcknowledgements) {
    Bytes name{0x0F, 9};
    name.resize(22, 0);
    Dispatch(name);
    EXPECT_EQ(g_channelName[9], "CH10"); // an empty name falls back to the default
    std::memcpy(name.data() + 2, "Door L", 6);
    Dispatch(name, LinkKind::Stream);
    EXPECT_EQ(g_channelName[9], "Door L");
    EXPECT_EQ(std::string(g_channelNameA[9]), "Door L");
    const auto msgs = target.Messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[1].msg, WM_CHANNEL_NAME_CHANGED);
    EXPECT_EQ(msgs[1].wParam, 9u);
    EXPECT_TRUE(msgs[1].posted);

    Bytes preset{0x0D, 5};
    preset.resize(22, 'a');
    Dispatch(preset);
    EXPECT_EQ(g_presetName[5][19], 'a');
    EXPECT_EQ(g_presetNamesLoaded, 0);
    preset[1] = 6;
    Dispatch(preset);
    EXPECT_EQ(g_presetNamesLoaded, 1);

    Dispatch({0x10});
    EXPECT_EQ(g_deleteAck, 1);
    Dispatch({0x0A});
    EXPECT_EQ(target.Count(WM_PRESET_SAVED), 1u);

    Bytes scene{0x11, 0x05, 0x01};
    scene.resize(35, 0x42);
    Dispatch(scene);
    EXPECT_EQ(sceneBlocks, std::vector<int>{0x105});
    EXPECT_EQ(sceneFirstByte, 0x42);
    Dispatch({0x12, 0xC0, 0x02});
    EXPECT_EQ(sceneAcks, std::vector<int>{0x2C0});
    EXPECT_EQ(g_sceneLoadProgress, 0x2C1);
}

// 0xFE without a hook: no image is held, so either link asks the window and starts nothing. With the
// hook's Start the link sends 0xFC and writes no flag: upgrade mode is the hook's claim alone.
TEST_F(ReplyDispatcherTest, FirmwareRepliesPerLink) {
    g_usbConnected = 1;
    Dispatch({0xFE}, LinkKind::Usb);
    Dispatch({0xFE}, LinkKind::Stream);
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_EQ(g_usbTxRing.Pending(), 0);
    EXPECT_EQ(target.Count(WM_FIRMWARE_REQUEST), 2u);

    hooks.firmwareWaiting = [](LinkKind, unsigned) { return FirmwareWaitingAnswer::Start; };
    link =
        std::make_unique<CDeviceLink>(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, &target, hooks);
    Dispatch({0xFE}, LinkKind::Usb);
    EXPECT_EQ(g_upgradeMode, 0);
    Bytes report;
    g_usbTxRing.ConsumeOne([&](auto r) {
        report.assign(r.begin(), r.begin() + 4);
        return true;
    });
    EXPECT_EQ(report, (Bytes{0x00, 0x01, 0xFC, 0xFC}));

    Dispatch({0xFF, 0x01, 0x02}, LinkKind::Stream);
    Dispatch({0xFF, 0xFF, 0xFF}, LinkKind::Usb);
    EXPECT_EQ(firmwareRequests, (std::vector<Bytes>{{0x01, 0x02, 0}, {0xFF, 0xFF, 1}}));
}

TEST_F(ReplyDispatcherTest, ShortOrOutOfRangeRepliesChangeNothing) {
    g_modelClass = 0;
    g_firmwareDate = 210416;       // image A: 75 blocks
    Bytes block74{0x04, 74, 1, 2}; // the last block needs 3 bytes
    Bytes blockA75{0x04, 75};
    blockA75.resize(34, 1);
    Bytes blockB{0x0E, 0};
    blockB.resize(57, 1); // one byte short of a whole block
    Bytes presetSlot7{0x0D, 7};
    presetSlot7.resize(22, 'x');
    Bytes channel16{0x0F, 16};
    channel16.resize(22, 'x');
    Bytes imageC1{0x13, 1};
    imageC1.resize(38, 1);
    const std::vector<Bytes> bad = {
        {0x01, 0x02},   {0x04},          block74,        blockA75,     blockB,
        {0x0D, 1, 'a'}, presetSlot7,     {0x0F, 2, 'a'}, channel16,    {0x11, 0, 0, 1},
        {0x12, 0},      {0x13, 0, 1, 2}, imageC1,        {0xFF, 0x01}, {},
    };
    for (const Bytes& p : bad) {
        SCOPED_TRACE(::testing::PrintToString(p));
        Dispatch(p);
        Dispatch(p, LinkKind::Stream);
    }
    EXPECT_TRUE(target.Messages().empty());
    EXPECT_EQ(g_progress, 0);
    EXPECT_EQ(g_deviceIdentified, 0);
    EXPECT_TRUE(std::all_of(std::begin(g_imageA), std::end(g_imageA), [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(g_imageB), std::end(g_imageB), [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(std::begin(g_imageC), std::end(g_imageC), [](auto b) { return b == 0; }));
    for (int s = 0; s < kPresetSlotCount; ++s)
        EXPECT_EQ(g_presetName[s][0], 0);
    EXPECT_TRUE(firmwareRequests.empty());
    EXPECT_TRUE(sceneBlocks.empty());
    EXPECT_TRUE(sceneAcks.empty());
    EXPECT_EQ(g_sceneLoadProgress, 0);
}

} // namespace

namespace {

// A window that is gone: Send returns at once and runs nothing.
class ClosedWindow : public IMessageTarget {
  public:
    LRESULT Send(unsigned, WPARAM, LPARAM) override { return 0; }
    void Post(unsigned, WPARAM, LPARAM) override {}
};

TEST_F(LinkStateTest, StoreTablesAreWrittenOnlyThroughTheUiThread) {
    ClosedWindow window;
    CDeviceLink link(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, &window);
    Bytes block{0x04, 0};
    block.resize(34, 0x77);
    Bytes name{0x0F, 3};
    name.resize(22, 'n');
    Bytes preset{0x0D, 2};
    preset.resize(22, 'p');
    for (const Bytes& p : {IdentityReply("DSGx..210416.."), block, name, preset})
        link.DispatchReply(p, LinkKind::Usb);
    EXPECT_EQ(g_imageA[0], 0);
    EXPECT_EQ(g_imageAShadow[0], 0);
    EXPECT_EQ(g_channelNameA[3][0], 0);
    EXPECT_EQ(g_channelName[3], "CH4");
    EXPECT_EQ(g_presetName[2][0], 0);
    EXPECT_EQ(g_deviceIdText[0], 0);
    EXPECT_EQ(g_curPreset, 2); // atomics are stored straight away
}

// A window that stops waiting before the closure has run (it is going away while the closure's
// message box is open): the closure then runs after the dispatcher moved on, the ring slot was
// reused and the link may be gone.
class LateWindow : public IMessageTarget {
  public:
    LRESULT Send(unsigned msg, WPARAM, LPARAM lParam) override {
        if (msg == WM_LINK_APPLY)
            closures.push_back(*reinterpret_cast<std::function<void()>*>(lParam));
        return 0;
    }
    void Post(unsigned, WPARAM, LPARAM) override {}
    std::vector<std::function<void()>> closures;
};

TEST_F(LinkStateTest, ClosuresOwnWhatTheyWriteWhenTheyRunLate) {
    AwaitImages();
    g_modelClass = 0;
    g_firmwareDate = 210416;
    LateWindow window;
    std::vector<std::string> labels;
    LinkHooks hooks;
    hooks.identityText = [&labels](const std::string& t) { labels.push_back(t); };
    auto link =
        std::make_unique<CDeviceLink>(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, &window, hooks);
    Bytes identity = IdentityReply("DSGx..210416..");
    Bytes blockA{0x04, 1};
    blockA.resize(34, 0x77);
    Bytes blockB{0x0E, 0};
    blockB.resize(58, 0x66);
    Bytes imageC{0x13, 0};
    imageC.resize(38, 0x55);
    Bytes channel{0x0F, 3};
    channel.resize(22, 'n');
    Bytes preset{0x0D, 2};
    preset.resize(22, 'p');
    for (Bytes* reply : {&identity, &blockA, &blockB, &imageC, &channel, &preset}) {
        link->DispatchReply(*reply, LinkKind::Usb);
        std::fill(reply->begin(), reply->end(), 0xEE); // the ring slot is reused
    }
    link.reset();
    ASSERT_EQ(window.closures.size(), 6u);
    for (const auto& fn : window.closures)
        fn();

    EXPECT_EQ(std::string(g_deviceIdText), "DSGx..210416..");
    EXPECT_EQ(g_modelClass, 4);
    EXPECT_EQ(labels, std::vector<std::string>{"DSGx..210416.."});
    EXPECT_EQ(g_imageA[31], 0);
    EXPECT_EQ(g_imageA[32], 0x77);
    EXPECT_EQ(g_imageAShadow[63], 0x77);
    EXPECT_EQ(g_imageA[64], 0);
    EXPECT_EQ(g_imageB[55], 0x66);
    EXPECT_EQ(g_imageBShadow[0], 0x66);
    EXPECT_EQ(g_imageB[56], 0);
    EXPECT_EQ(g_imageC[35], 0x55);
    EXPECT_EQ(g_imageCShadow[0], 0x55);
    EXPECT_EQ(g_channelName[3], std::string(20, 'n'));
    EXPECT_EQ(g_presetName[2][19], 'p');
}

TEST_F(LinkStateTest, StreamBytesFromTheUiThreadReachTheReceiveRing) {
    CDeviceLink link(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, nullptr);
    for (std::uint8_t b : {0xA5, 0xA5, 0x03, 0x01, 0x02, 0x03, 0x06, 0xA5, 0x03, 0x01, 0x02, 0x03, 0x06})
        link.OnStreamByte(b);
    std::vector<Bytes> frames;
    while (g_rxFrameRing.ConsumeOne([&](auto p) {
        frames.emplace_back(p.begin(), p.end());
        return true;
    })) {
    }
    EXPECT_EQ(frames, (std::vector<Bytes>{{0x01, 0x02, 0x03}}));
}

} // namespace
