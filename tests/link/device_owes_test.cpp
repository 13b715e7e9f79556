// What the ledger keeps for sending again: a short hang that swallows a chunk may pass for no silence,
// but the poll asking again after an unanswered query, a query or a read that never gets its answer and an
// answer whose tail never comes doubt what was written since the device was last heard before the loss;
// once it is heard, those chunks go again.

#include "link/device_owes.h"

#include <gtest/gtest.h>

namespace {

// An identity reply, as the dispatcher takes it.
void IdentityReply(CDeviceOwes& owes) {
    owes.AnswerBegins(Owed::Query);
    owes.AnswerEnds(Owed::Query);
}

// A query sent and its reply `after` ticks later.
void QueryAnswered(CDeviceOwes& owes, std::uint64_t after = 2) {
    owes.Sent(Owed::Query);
    owes.Advance(after);
    IdentityReply(owes);
}

// A moment later, the first query's reply and a repeat of it: the repeat is taken for the next query, and
// what was sent between the two is struck off without proof.
void ReplyAndItsRepeat(CDeviceOwes& owes) {
    owes.Advance(2);
    for (int reply = 0; reply < 2; ++reply)
        IdentityReply(owes);
}

// The answer of `kind` under way goes on at once with replies `remaining`..0 still to come, and ends.
void RestOfAnswer(CDeviceOwes& owes, Owed kind, int remaining) {
    for (int r = remaining; r >= 0; --r)
        owes.AnswerGoesOn(kind, r, true);
    owes.AnswerEnds(kind);
}

struct Case {
    const char* name;
    bool answered; // the query after the chunk is answered before the poll asks again
    std::size_t resent;
};

TEST(DeviceOwes, ChunksWrittenIntoAnUnansweredQueryGoAgainOnceTheDeviceIsHeard) {
    const Case cases[] = {
        {"a quick device", true, 0},
        {"a short hang", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDeviceOwes owes;
        owes.Sent(Owed::Query);
        owes.Wrote(0, 64, 8); // the device was heard after it: not doubted
        owes.Advance(2);
        owes.AnswerBegins(Owed::Query);
        owes.Advance(10);
        owes.Sent(Owed::Query);
        owes.Advance(10);
        owes.Wrote(0, 128, 8);
        if (c.answered)
            owes.AnswerBegins(Owed::Query);
        // The poll: a query right behind the chunk once the one before was answered, else again soon.
        owes.Advance(c.answered ? CDeviceOwes::kQueryRetry / 2 : CDeviceOwes::kQueryRetry);
        owes.Sent(Owed::Query);
        owes.Advance(2);
        owes.AnswerBegins(Owed::Query);
        std::vector<WrittenChunk> writes;
        bool silent = true;
        EXPECT_FALSE(owes.TakeReturn(&writes, &silent)) << "no silence was found";
        EXPECT_FALSE(silent);
        ASSERT_EQ(writes.size(), c.resent);
        if (c.resent > 0) {
            EXPECT_EQ(writes[0].offset, 128u);
        }
    }
}

// A reply lost before the device's last one puts that one on the older query: by the count the last
// query still waits, though the device was heard after it was sent. A chunk written once it has waited
// longer than the poll asks again may have gone into a short hang, and a repeated reply can make the
// count whole again: the chunk goes again once the device is heard.
TEST(DeviceOwes, ChunksWrittenWhileTheCountSaysAQueryWaitsGoAgain) {
    struct Row {
        const char* name;
        std::uint64_t quiet; // from the device's last reply to the chunk
        std::size_t resent;
    };
    const Row rows[] = {
        {"written soon after", 10, 0},
        {"written into a quiet device", CDeviceOwes::kQueryRetry + 80, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDeviceOwes owes;
        QueryAnswered(owes);
        owes.Advance(30);
        owes.Sent(Owed::Query); // its reply is lost
        owes.Advance(CDeviceOwes::kQueryRetry);
        owes.Sent(Owed::Query);
        owes.Advance(2);
        IdentityReply(owes); // taken for the older query
        std::vector<WrittenChunk> writes;
        owes.TakeReturn(&writes); // the poll's: nothing was written since the device was heard
        owes.Advance(r.quiet);
        owes.Wrote(0, 128, 8);
        owes.Advance(20);
        owes.Sent(Owed::Query);
        owes.Advance(2);
        IdentityReply(owes);
        IdentityReply(owes); // a repeat: the count looks whole
        owes.TakeReturn(&writes);
        ASSERT_EQ(writes.size(), r.resent);
        if (r.resent > 0) {
            EXPECT_EQ(writes[0].offset, 128u);
        }
    }
}

// A device slow to answer (it works off a backlog): chunks written while the query behind the ones
// before is owed wait for theirs. Had it gone quiet meanwhile, a short hang may have taken them and
// nothing else: once a query goes behind them they are doubted and go again when the device is heard.
// While its replies stream in, a hang would have taken one of those; a device known to take that long
// over every query has no backlog, and the chunks it keeps waiting do not go again and again.
TEST(DeviceOwes, ChunksThatWaitedForTheirQueryGoAgain) {
    struct Row {
        const char* name;
        bool streaming;
        std::uint64_t knownPause; // what the device took for a query before
        std::size_t resent;
    };
    const Row rows[] = {
        {"the device goes quiet", false, 2, 1},
        {"replies stream in", true, 2, 0},
        {"a device that always takes that long", false, 130, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDeviceOwes owes;
        QueryAnswered(owes);
        QueryAnswered(owes, r.knownPause);
        owes.Wrote(0, 0, 8);
        owes.Advance(10);
        owes.Sent(Owed::Query); // right behind the chunk
        owes.Advance(10);
        owes.Wrote(0, 64, 8); // while that query is owed
        for (int t = 1; t <= 26; ++t) {
            owes.Advance(5);
            if (r.streaming)
                owes.Heard(); // what the device owed before
            if (t == 7) {
                EXPECT_FALSE(owes.QueryMayGo()) << "one query behind chunks owed at a time";
            }
        }
        IdentityReply(owes);
        ASSERT_TRUE(owes.QueryMayGo());
        owes.Sent(Owed::Query); // 1.3 s after the chunk
        owes.Advance(5);
        owes.Heard(); // the query is still owed
        std::vector<WrittenChunk> writes;
        owes.TakeReturn(&writes);
        ASSERT_EQ(writes.size(), r.resent);
        if (r.resent > 0) {
            EXPECT_EQ(writes[0].offset, 64u);
        }
    }
}

// A device with a backlog keeps talking through a short hang: only what went missing tells of it.
TEST(DeviceOwes, ChunksWrittenAroundAMissingReplyGoAgain) {
    enum class Lost { QueryReply, Tail, Read };
    struct Loss {
        const char* name;
        Lost what;
    };
    for (const Loss& c : {Loss{"a query's reply", Lost::QueryReply}, Loss{"an answer's tail", Lost::Tail},
                          Loss{"a read", Lost::Read}}) {
        SCOPED_TRACE(c.name);
        CDeviceOwes owes;
        owes.Sent(Owed::Query);
        owes.Sent(Owed::ImageB, 4);
        owes.Advance(2);
        owes.AnswerBegins(Owed::Query);
        owes.Wrote(1, 0, 8); // before the device was last heard: it got it
        owes.Advance(1);
        owes.AnswerBegins(Owed::ImageB, nullptr, 3);
        owes.Advance(1);
        owes.Wrote(1, 8, 8); // into the hang
        if (c.what == Lost::Read)
            owes.Sent(Owed::ImageC); // lost in the hang
        owes.Sent(Owed::Query);
        if (c.what == Lost::QueryReply)
            owes.Sent(Owed::Query); // its reply is lost in the hang
        owes.Advance(2);
        if (c.what != Lost::Tail) {
            owes.AnswerGoesOn(Owed::ImageB, 2, true);
            owes.AnswerGoesOn(Owed::ImageB, 1, true);
            owes.AnswerEnds(Owed::ImageB);
        }
        owes.Advance(2);
        IdentityReply(owes); // the next reply after the loss
        owes.Advance(CDeviceOwes::kQueryPatience + 1);
        EXPECT_TRUE(owes.QueryMayGo()); // the poll asks again
        owes.Sent(Owed::Query);
        owes.Advance(2);
        owes.AnswerBegins(Owed::Query);
        std::vector<WrittenChunk> writes;
        owes.TakeReturn(&writes);
        EXPECT_EQ(writes.size(), 1u);
        if (!writes.empty()) {
            EXPECT_EQ(writes[0].offset, 8u);
        }
    }
}

// A repeated identity reply strikes a read off that the device still answers: its answer is taken as
// the read's, unless the setup changed since.
TEST(DeviceOwes, AnAnswerOfAReadStruckOffByARepeatedReplyIsTheReads) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "the setup changed" : "no change");
        CDeviceOwes owes;
        owes.Sent(Owed::Query);
        owes.Sent(Owed::ImageB, 4);
        owes.Sent(Owed::Query);
        ReplyAndItsRepeat(owes);
        EXPECT_EQ(owes.Due(Owed::ImageB), 0) << "nothing waits for the read";
        if (changed)
            owes.PassOver(Owed::ImageB);
        owes.Advance(2);
        EXPECT_EQ(owes.AnswerBegins(Owed::ImageB, nullptr, 3),
                  changed ? CDeviceOwes::Match::Stale : CDeviceOwes::Match::Fresh);
        // One answer, not one per block.
        for (int rest = 2; rest > 0; --rest) {
            owes.Advance(1);
            EXPECT_TRUE(owes.AnswerGoingOn(Owed::ImageB));
            owes.AnswerGoesOn(Owed::ImageB, rest, true);
        }
        owes.AnswerEnds(Owed::ImageB);
        EXPECT_FALSE(owes.AnswerGoingOn(Owed::ImageB));
    }
}

// Two reads of one image; a repeated identity reply strikes the first off. The next answer may be the
// first read's, so the second stays a candidate: after a change, the answer after it may still be the
// second's and holds the old setup.
TEST(DeviceOwes, AnAnswerThatMayBeAGhostsLeavesTheNextReadACandidate) {
    CDeviceOwes owes;
    owes.Sent(Owed::Query);
    owes.Sent(Owed::ImageA, 3);
    owes.Sent(Owed::Query);
    owes.Sent(Owed::ImageA, 3);
    ReplyAndItsRepeat(owes);
    EXPECT_EQ(owes.AnswerBegins(Owed::ImageA, nullptr, 2), CDeviceOwes::Match::Fresh);
    RestOfAnswer(owes, Owed::ImageA, 1);
    owes.PassOver(Owed::ImageA); // the setup changed
    owes.Sent(Owed::ImageA, 3);
    owes.Advance(2);
    EXPECT_EQ(owes.AnswerBegins(Owed::ImageA, nullptr, 2), CDeviceOwes::Match::Stale);
}

// A device that looks quick but works slowly through the queries asked before a read gets no second
// proof fence for it while it has not answered the first.
TEST(DeviceOwes, NoSecondProofFenceWhileTheFirstIsOwed) {
    constexpr int kBefore = 5;
    CDeviceOwes owes;
    for (int i = 0; i <= kBefore; ++i)
        owes.Sent(Owed::Query);
    owes.Advance(2);
    IdentityReply(owes);
    owes.Sent(Owed::ImageA, 10);
    owes.Advance(CDeviceOwes::kQueryRetry);
    owes.Heard();
    const int fence = owes.ProofWanted();
    ASSERT_GT(fence, kBefore);
    for (int i = 0; i < fence; ++i)
        owes.Sent(Owed::Query);
    for (int reply = 1; reply < kBefore; ++reply) { // the replies to the queries before it, 1.5 s apart
        owes.Advance(150);
        IdentityReply(owes);
        EXPECT_EQ(owes.ProofWanted(), 0) << "after reply " << reply;
    }
}

// Two reads from before a change, both struck off by repeated identity replies. Once the count proves
// the older one done, it brings no answer before the younger one's any more: the next answer is at
// most the younger one's, and the answer after it that of a read sent since.
TEST(DeviceOwes, AGhostProvedDoneLeavesNoAnswerBeforeTheYoungerOnes) {
    CDeviceOwes owes;
    owes.Sent(Owed::Query);
    owes.Sent(Owed::ImageA, 3);
    owes.Sent(Owed::Query);
    owes.Sent(Owed::ImageA, 3);
    owes.Sent(Owed::Query);
    owes.Sent(Owed::Query);
    owes.PassOver(Owed::ImageA);
    owes.Advance(2);
    for (int reply = 0; reply < 4; ++reply) { // each read struck off on the way, the older one proved done
        IdentityReply(owes);
    }
    EXPECT_EQ(owes.Due(Owed::ImageA), 0);
    EXPECT_EQ(owes.AnswerBegins(Owed::ImageA, nullptr, 2), CDeviceOwes::Match::Stale);
    RestOfAnswer(owes, Owed::ImageA, 1);
    owes.Sent(Owed::ImageA, 3);
    owes.Advance(2);
    EXPECT_EQ(owes.AnswerBegins(Owed::ImageA, nullptr, 2), CDeviceOwes::Match::Fresh);
}

// How slow the device is follows it down as well as up: one that paced its replies and turned quick
// is known so after an answer, however short the pause it was known for.
TEST(DeviceOwes, ADeviceThatTurnedQuickIsKnownSoAfterAnAnswer) {
    CDeviceOwes owes;
    auto answer = [&](std::uint64_t pause) {
        owes.Sent(Owed::ImageB, 40);
        owes.Advance(1);
        owes.AnswerBegins(Owed::ImageB, nullptr, 39);
        for (int rest = 38; rest >= 0; --rest) {
            owes.Advance(pause);
            owes.AnswerGoesOn(Owed::ImageB, rest, true);
        }
        owes.AnswerEnds(Owed::ImageB);
    };
    answer(11);
    EXPECT_GE(owes.Pace(), 11u);
    answer(1);
    EXPECT_LE(owes.Pace(), 2u);
}

// A read-all's answer ends with the names in order, and an answer begins with its first block: one
// skipped, a list cut short by another reply, or an answer begun past its head went missing, maybe in
// a short hang that also took what was written meanwhile.
TEST(DeviceOwes, ChunksWrittenAroundAMissingNameOrHeadGoAgain) {
    enum class Next { EveryName, NameSkipped, ListCut, HeadLost };
    for (const Next next : {Next::EveryName, Next::NameSkipped, Next::ListCut, Next::HeadLost}) {
        SCOPED_TRACE(static_cast<int>(next));
        CDeviceOwes owes;
        QueryAnswered(owes);
        owes.Sent(Owed::ImageB, 4);
        for (int name = 0; name < 14; ++name)
            owes.NameHeard(1, name, 16);
        owes.Advance(10);
        if (next != Next::HeadLost)
            owes.Wrote(0, 64, 8); // maybe into the hang
        owes.Advance(50);
        if (next != Next::NameSkipped && next != Next::ListCut)
            owes.NameHeard(1, 14, 16);
        if (next != Next::ListCut)
            owes.NameHeard(1, 15, 16);
        owes.Advance(5);
        if (next == Next::HeadLost)
            owes.Wrote(0, 64, 8); // maybe into the hang
        owes.Advance(5);
        owes.AnswerBegins(Owed::ImageB, nullptr, 3, next != Next::HeadLost);
        owes.Advance(5);
        owes.AnswerGoesOn(Owed::ImageB, 2, true);
        std::vector<WrittenChunk> writes;
        owes.TakeReturn(&writes);
        EXPECT_EQ(writes.size(), next == Next::EveryName ? 0u : 1u);
    }
}

// A preset name asked for alone (after a save) is no list cut short; the same name unasked, or asked
// before a query that was answered since, is the tail of a list whose head went missing.
TEST(DeviceOwes, APresetNameAskedAloneIsNoLoss) {
    enum class Ask { Asked, NotAsked, AnsweredBefore };
    for (const Ask ask : {Ask::Asked, Ask::NotAsked, Ask::AnsweredBefore}) {
        SCOPED_TRACE(static_cast<int>(ask));
        CDeviceOwes owes;
        QueryAnswered(owes);
        if (ask != Ask::NotAsked)
            owes.NameAsked(2);
        if (ask == Ask::AnsweredBefore)
            QueryAnswered(owes);
        owes.Advance(2);
        owes.Wrote(0, 64, 8);
        owes.Advance(2);
        owes.NameHeard(0, 2, 16);
        owes.Advance(2);
        QueryAnswered(owes);
        owes.Advance(2);
        owes.Heard();
        std::vector<WrittenChunk> writes;
        owes.TakeReturn(&writes);
        EXPECT_EQ(writes.size(), ask == Ask::Asked ? 0u : 1u);
    }
}

// An answer that has begun takes as long as its rest: what was sent after its read waits behind it,
// also while its replies went missing a while, and is not taken for lost before the rest could
// have come.
TEST(DeviceOwes, WhatWasSentAfterABegunAnswerWaitsForItsRest) {
    CDeviceOwes owes;
    owes.Sent(Owed::ImageB, 40);
    owes.Sent(Owed::Query);
    owes.Advance(1);
    owes.AnswerBegins(Owed::ImageB, nullptr, 39);
    for (int rest = 38; rest > 30; --rest) { // a reply every 100 ms
        owes.Advance(10);
        owes.AnswerGoesOn(Owed::ImageB, rest, true);
    }
    owes.Advance(2 * CDeviceOwes::kQueryPatience + 50); // nothing comes for a while
    EXPECT_EQ(owes.Due(Owed::Query), 1) << "the rest may still come first";
    owes.AnswerGoesOn(Owed::ImageB, 30, false, true);
    EXPECT_TRUE(owes.AnswerGoingOn(Owed::ImageB));
}

// How long the device takes to begin an answer follows it down too: after a few answers without
// doubt, a device that answered reads late and turned quick is known so (its reads are asked again by
// that, not by its old lateness).
TEST(DeviceOwes, ADeviceThatBeginsQuickerIsKnownSoAfterAFewAnswers) {
    CDeviceOwes owes;
    owes.Advance(1);
    auto answer = [&](std::uint64_t late) {
        owes.Sent(Owed::ImageB, 2);
        owes.Advance(late);
        owes.AnswerBegins(Owed::ImageB, nullptr, 1);
        owes.Advance(1);
        owes.AnswerGoesOn(Owed::ImageB, 0, true);
        owes.AnswerEnds(Owed::ImageB);
        owes.Advance(10);
    };
    answer(300);
    EXPECT_GE(owes.Pace(), 300u);
    for (int i = 0; i < 6; ++i)
        answer(2);
    EXPECT_LE(owes.Pace(), CDeviceOwes::kQuickPace);
}

// A fence to a device that turned slow: the replies to queries it held come one pause apart, and tell
// its pace before any answer does: its next fences are short. One reply lost doubles one gap only;
// a query asked alone tells nothing of the pause (it may be the time to take the query in).
TEST(DeviceOwes, QueriesHeldTogetherShowThePauseBetweenReplies) {
    enum class Replies { EveryOne, OneLost, AskedOneByOne };
    for (const Replies r : {Replies::EveryOne, Replies::OneLost, Replies::AskedOneByOne}) {
        SCOPED_TRACE(static_cast<int>(r));
        CDeviceOwes owes;
        QueryAnswered(owes);
        const int fence = r == Replies::AskedOneByOne ? 1 : 8;
        for (int i = 0; i < 6; ++i) {
            if (r == Replies::AskedOneByOne || i == 0)
                for (int q = 0; q < fence; ++q)
                    owes.Sent(Owed::Query);
            owes.Advance(150);
            if (r == Replies::OneLost && i == 2)
                owes.Advance(150);
            IdentityReply(owes);
        }
        EXPECT_EQ(owes.FenceRoom(24), r == Replies::AskedOneByOne ? 24 : 2);
    }
}

// A device that stops in the middle of a run of replies (names, or queries it held) may be in a hang
// or restarting: a query goes after its pause, not after a query's patience. Replies to queries that
// went one by one are no such run.
TEST(DeviceOwes, ARunOfRepliesThatStopsIsAskedAboutSoon) {
    for (const bool run : {true, false}) {
        SCOPED_TRACE(run);
        CDeviceOwes owes;
        QueryAnswered(owes);
        owes.Advance(100);
        for (int q = 0; q < 6; ++q)
            owes.Sent(Owed::Query);
        for (int i = 0; i < 3; ++i) {
            owes.Advance(run ? 10 : CDeviceOwes::kQueryRetry);
            IdentityReply(owes);
        }
        owes.Advance(CDeviceOwes::kQueryRetry);
        EXPECT_EQ(owes.QueryMayGo(), run);
    }
}

// Queries the device works off slowly are not fed more. Those sent after a read it has not begun wait
// behind it: the reply heard since answered none of them, and a device quiet for a while after it may be
// back from a hang, so it is asked. So too behind a read struck off without proof while it is within its
// patience: the device may still be at it. Not while queries forgotten before the read take the replies:
// one that comes shows the device there, and more queries would only feed the line.
TEST(DeviceOwes, QueriesBehindAReadNotBegunDoNotHoldTheAsking) {
    enum class Ahead { Nothing, Read, ForgottenThenRead, Ghost, GhostPastItsPatience };
    for (const Ahead ahead :
         {Ahead::Nothing, Ahead::Read, Ahead::ForgottenThenRead, Ahead::Ghost, Ahead::GhostPastItsPatience}) {
        SCOPED_TRACE(static_cast<int>(ahead));
        CDeviceOwes owes;
        QueryAnswered(owes);
        owes.Advance(100);
        if (ahead == Ahead::ForgottenThenRead) {
            for (int q = 0; q < 3; ++q) // their replies lost, then a hang
                owes.Sent(Owed::Query);
            owes.Advance(2);
            owes.Heard();
            owes.Advance(2 * CDeviceOwes::kQueryPatience);
            ASSERT_FALSE(owes.ReadsOwed());
            IdentityReply(owes); // back: taken for the first of them
            owes.Advance(100);
        } else {
            owes.Sent(Owed::Query);
        }
        if (ahead != Ahead::Nothing)
            owes.Sent(Owed::ImageA, 75);
        if (ahead == Ahead::GhostPastItsPatience)
            owes.Advance(CDeviceOwes::kReadPatience + 50);
        for (int q = 0; q < 3; ++q)
            owes.Sent(Owed::Query);
        owes.Advance(40);
        IdentityReply(owes); // taken for the oldest query it may answer
        const bool ghost = ahead == Ahead::Ghost || ahead == Ahead::GhostPastItsPatience;
        if (ghost) { // taken for the query behind the read: it is struck off without proof
            IdentityReply(owes);
            ASSERT_TRUE(owes.MayAnswer(Owed::ImageA));
            ASSERT_FALSE(owes.ReadsOwed());
        }
        owes.Advance(CDeviceOwes::kQueryRetry);
        EXPECT_EQ(owes.QueryMayGo(), ahead == Ahead::Read || ahead == Ahead::Ghost);
    }
}

// A chunk has no reply: a hang that falls between two replies of a device that answers slowly and
// takes only a chunk leaves no trace, unless a query goes right behind the chunk and goes missing with
// it. One such query at a time.
TEST(DeviceOwes, AChunkWrittenWhileTheDeviceAnswersSlowlyIsFollowedByAQuery) {
    CDeviceOwes owes;
    QueryAnswered(owes);
    for (int q = 0; q < 3; ++q)
        owes.Sent(Owed::Query);
    owes.Advance(150);
    IdentityReply(owes);
    EXPECT_FALSE(owes.QueryMayGo()) << "the device answers, however slowly: not fed more";
    owes.Advance(30);
    owes.Wrote(0, 64, 8);
    ASSERT_TRUE(owes.QueryMayGo());
    owes.Sent(Owed::Query); // into the hang, with the chunk
    owes.Advance(30);
    owes.Wrote(0, 96, 8);
    EXPECT_FALSE(owes.QueryMayGo()) << "one query behind chunks owed at a time";
    for (int r = 0; r < 2; ++r) { // the device answers what reached it
        owes.Advance(150);
        IdentityReply(owes);
    }
    owes.Advance(4 * CDeviceOwes::kQueryPatience);
    ASSERT_TRUE(owes.QueryMayGo());
    QueryAnswered(owes, 150);
    owes.Advance(2);
    owes.Heard();
    std::vector<WrittenChunk> writes;
    owes.TakeReturn(&writes);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().offset, 64u);
}

// A device that paces its replies sends each one when the one before would come: a reply taken for the
// query behind chunks may be the own reply of a query taken before it (that reply a repeat) while a
// hang took the chunks and the query. Nothing heard tells the two apart, so the chunks go once more;
// once only. A device that answers at once would have sent that reply right after the repeat.
TEST(DeviceOwes, ChunksWhoseQueryAPacedDeviceMayHaveAnsweredForAnotherGoOnceMore) {
    for (const bool paced : {true, false}) {
        SCOPED_TRACE(paced);
        const std::uint64_t pause = paced ? 150 : 2;
        CDeviceOwes owes;
        QueryAnswered(owes);
        const auto replies = [&](int n) {
            for (int r = 0; r < n; ++r) {
                owes.Advance(pause);
                IdentityReply(owes);
            }
        };
        const auto heardAfter = [&] {
            std::vector<WrittenChunk> writes;
            owes.Sent(Owed::Query);
            replies(1);
            owes.TakeReturn(&writes);
            return writes.size();
        };
        for (int q = 0; q < 8; ++q) // held together: they show the pause
            owes.Sent(Owed::Query);
        replies(8);
        ASSERT_EQ(owes.FenceRoom(24) < 24, paced);
        owes.Sent(Owed::Query);
        owes.Sent(Owed::Query);
        replies(2); // the second may be a repeat of the first
        owes.Advance(30);
        owes.Wrote(0, 64, 8);
        owes.Sent(Owed::Query); // into a hang with the chunk, or not
        replies(1);             // its own reply, or the one before's
        EXPECT_EQ(heardAfter(), paced ? 1u : 0u);
        owes.Wrote(0, 64, 8); // it goes again
        owes.Sent(Owed::Query);
        replies(1);
        EXPECT_EQ(heardAfter(), 0u) << "once only";
    }
}

// A block that follows the last one heard, after the image was asked for again, may begin the new
// answer with its head lost: the time between them is no pause of the device.
TEST(DeviceOwes, ABlockAfterTheImageWasAskedAgainShowsNoPause) {
    CDeviceOwes owes;
    owes.Sent(Owed::ImageB, 8);
    owes.Advance(1);
    owes.AnswerBegins(Owed::ImageB, nullptr, 7);
    for (int rest = 6; rest >= 4; --rest) {
        owes.Advance(1);
        owes.AnswerGoesOn(Owed::ImageB, rest, true);
    }
    owes.Advance(50);
    owes.Sent(Owed::ImageB, 8); // the rest went missing: asked again
    owes.Advance(45);
    owes.AnswerGoesOn(Owed::ImageB, 3, true);
    EXPECT_LE(owes.Pace(), CDeviceOwes::kQuickPace);
}

// After a silence a device counts as slow until it is seen quick again: replies to the queries it
// held together, coming at once, show it as well as an answer does.
TEST(DeviceOwes, RepliesToAFenceShowADeviceQuickAgainAfterASilence) {
    CDeviceOwes owes;
    QueryAnswered(owes);
    owes.Sent(Owed::Query);
    owes.Advance(3 * CDeviceOwes::kQueryPatience); // nothing comes: a silence
    std::vector<WrittenChunk> writes;
    bool silent = false;
    owes.TakeReturn(&writes, &silent);
    ASSERT_TRUE(silent);
    QueryAnswered(owes); // back
    owes.TakeReturn(&writes, &silent);
    EXPECT_FALSE(owes.QuickSinceSilence());
    for (int q = 0; q < 4; ++q)
        owes.Sent(Owed::Query);
    owes.Advance(2);
    for (int q = 0; q < 4; ++q)
        IdentityReply(owes);
    EXPECT_TRUE(owes.QuickSinceSilence());
}

} // namespace

// A device that owes queries sent before its last reply and then says nothing owes none of them any
// more: a device that works queries off sends a reply every pause. Once it is heard again, a reply is
// the query's that was sent then, and none of those is waited for behind it (else every later reply
// is taken for an older query, and the next quiet moment looks like a silence again). Behind a read
// it may still answer they wait: a device working on a late read says nothing meanwhile.
TEST(DeviceOwes, QueriesOwedBeforeASilenceAreLostWithIt) {
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "behind a read" : "queries alone");
        CDeviceOwes owes;
        QueryAnswered(owes);
        if (readAhead)
            owes.Sent(Owed::ImageA);
        for (int q = 0; q < 8; ++q)
            owes.Sent(Owed::Query);
        for (int r = 0; r < 3; ++r) { // held queries answered a pause apart; the rest went into a hang
            owes.Advance(30);
            if (readAhead)
                owes.Heard();
            else
                IdentityReply(owes);
        }
        owes.Advance(CDeviceOwes::kQueryPatience + 10);
        bool silent = false;
        owes.TakeReturn(nullptr, &silent);
        EXPECT_TRUE(silent);
        EXPECT_EQ(owes.Due(Owed::Query), readAhead ? 8 : 0);
        if (readAhead)
            continue;
        owes.Advance(CDeviceOwes::kQueryRetry / 2);
        QueryAnswered(owes); // back
        EXPECT_TRUE(owes.TakeReturn(nullptr, &silent));
        EXPECT_FALSE(silent);
        EXPECT_EQ(owes.Due(Owed::Query), 0);
    }
}

// A whole answer of one reply (image C) that comes twice in a row is taken for the next read of its
// kind: the reads between may still be answered, and one whose setup changed since is stale.
TEST(DeviceOwes, AnAnswerOfOneReplyThatComesTwiceProvesNoReadDone) {
    CDeviceOwes owes;
    QueryAnswered(owes);
    owes.Sent(Owed::ImageC);
    owes.Sent(Owed::ImageA, 75);
    owes.Sent(Owed::ImageC);
    owes.Advance(5);
    for (int twice = 0; twice < 2; ++twice) { // the first read's answer, delivered twice
        owes.AnswerBegins(Owed::ImageC, nullptr, 0);
        owes.AnswerEnds(Owed::ImageC);
    }
    owes.PassOver(Owed::ImageA); // the setup changes
    owes.Sent(Owed::ImageA, 75);
    owes.Advance(5);
    EXPECT_EQ(owes.AnswerBegins(Owed::ImageA, nullptr, 74), CDeviceOwes::Match::Stale)
        << "the answer of the read sent before the change";
}

// Two reads of image C with a query between, then one of A from before a change and one more of C.
// The first C read's answer delivered twice may be taken for the second read, but that read's own
// answer may still come: when it does (after the query's reply), it is no answer of the last C read,
// and the A read before that stays one that may be answered (the answer of A that follows is its).
TEST(DeviceOwes, ARepeatTakenForTheNextReadOfItsImageLeavesThatReadsOwnAnswerToCome) {
    CDeviceOwes owes;
    QueryAnswered(owes);
    owes.Sent(Owed::ImageC);
    owes.Sent(Owed::Query);
    owes.Sent(Owed::ImageC);
    owes.Sent(Owed::ImageA, 75);
    owes.Sent(Owed::ImageC);
    owes.PassOver(Owed::ImageA); // the setup changes
    owes.Advance(5);
    for (int twice = 0; twice < 2; ++twice) { // the first read's answer, delivered twice
        owes.AnswerBegins(Owed::ImageC, nullptr, 0);
        owes.AnswerEnds(Owed::ImageC);
    }
    IdentityReply(owes);
    owes.AnswerBegins(Owed::ImageC, nullptr, 0); // the second read's own answer
    owes.AnswerEnds(Owed::ImageC);
    owes.Advance(5);
    EXPECT_EQ(owes.AnswerBegins(Owed::ImageA, nullptr, 74), CDeviceOwes::Match::Stale);
}

// A read of image A from before a change, struck off by a repeated identity reply, may still be
// answered, and an answer of A after it may be its. Image C's answer to a read sent after it shows it
// done: the answer of a read of A sent behind C's is that read's.
TEST(DeviceOwes, AnAnswerOfAnotherImageRulesOutTheReadsSentBeforeItsOwn) {
    for (const bool behindC : {false, true}) {
        SCOPED_TRACE(behindC ? "behind a read of image C" : "alone");
        CDeviceOwes owes;
        owes.Sent(Owed::Query);
        owes.Sent(Owed::ImageA, 3);
        owes.Sent(Owed::Query);
        ReplyAndItsRepeat(owes);
        owes.PassOver(Owed::ImageA); // the setup changed
        EXPECT_TRUE(owes.StaleMayAnswer(Owed::ImageA));
        if (behindC)
            owes.Sent(Owed::ImageC);
        owes.Sent(Owed::ImageA, 3);
        EXPECT_FALSE(owes.StaleMayAnswer(Owed::ImageA)) << "a read owed goes first";
        owes.Advance(2);
        if (behindC) {
            owes.AnswerBegins(Owed::ImageC);
            owes.AnswerEnds(Owed::ImageC);
        }
        EXPECT_EQ(owes.AnswerBegins(Owed::ImageA, nullptr, 2),
                  behindC ? CDeviceOwes::Match::Fresh : CDeviceOwes::Match::Stale);
    }
}

// Reads of image C around one of A from before a change, all struck off by a repeated identity reply.
// Image C's answer delivered twice is the oldest C read's both times: it rules out nothing sent after
// that read, and the next C read's answer is still to come (it rules out only what was sent before it).
// The A read may still be answered.
TEST(DeviceOwes, AnAnswerOfOneReplyThatComesTwiceForAGhostRulesOutNoMore) {
    for (const int cBeforeA : {1, 2}) {
        SCOPED_TRACE(cBeforeA);
        CDeviceOwes owes;
        owes.Sent(Owed::Query);
        for (int c = 0; c < cBeforeA; ++c)
            owes.Sent(Owed::ImageC);
        owes.Sent(Owed::ImageA, 3);
        owes.Sent(Owed::ImageC);
        owes.Sent(Owed::Query);
        ReplyAndItsRepeat(owes);
        owes.PassOver(Owed::ImageA); // the setup changed
        for (int twice = 0; twice < 2; ++twice) {
            owes.AnswerBegins(Owed::ImageC, nullptr, 0);
            owes.AnswerEnds(Owed::ImageC);
        }
        for (int c = 1; c < cBeforeA; ++c) { // the answers of the other C reads before the A read
            owes.Advance(2);
            owes.Heard();
            owes.AnswerBegins(Owed::ImageC, nullptr, 0);
            owes.AnswerEnds(Owed::ImageC);
        }
        owes.Sent(Owed::ImageA, 3);
        owes.Advance(2);
        EXPECT_EQ(owes.AnswerBegins(Owed::ImageA, nullptr, 2), CDeviceOwes::Match::Stale);
    }
}

// A reply taken for a query while only a read struck off without proof may still be answered may be a
// repeat: the query's own reply still comes, behind that read's answer, however late. A read sent later
// counts it among the replies that may come before its own answer.
TEST(DeviceOwes, AQueryTakenWhileAGhostMayBeAnsweredCountsForLaterReads) {
    CDeviceOwes owes;
    owes.Sent(Owed::Query);
    owes.Sent(Owed::ImageA, 3);
    owes.Sent(Owed::Query);
    ReplyAndItsRepeat(owes);
    QueryAnswered(owes);
    owes.Advance(10 * CDeviceOwes::kQueryPatience);
    owes.Sent(Owed::ImageA, 3);
    owes.Advance(CDeviceOwes::kQueryRetry);
    owes.Heard();
    // Three queries a reply may still come for, each maybe twice, a repeat of the last reply, and the
    // one that proves.
    EXPECT_EQ(owes.ProofWanted(), 2 * 3 + 1 + 1);
}

// A device that paces its replies and works off a line of queries long after its last answer (replies
// come for queries past their patience): the replies taken for the queries behind two reads strike both
// off without proof, and the answer of the older may still come once the line is done, so the read is
// not asked a third time. Without the line, a device that answers queries but has sent no answer for
// longer than a read may take is asked again.
TEST(DeviceOwes, AnAnswerBehindALineOfQueriesIsOnItsWay) {
    constexpr std::uint64_t kPause = 43;
    for (const bool line : {true, false}) {
        SCOPED_TRACE(line ? "a line of queries" : "no line");
        CDeviceOwes owes;
        QueryAnswered(owes);
        owes.Sent(Owed::ImageA, 3);
        owes.Advance(kPause);
        owes.AnswerBegins(Owed::ImageA, nullptr, 2);
        for (int rest = 1; rest >= 0; --rest) {
            owes.Advance(kPause);
            owes.AnswerGoesOn(Owed::ImageA, rest, true);
        }
        owes.AnswerEnds(Owed::ImageA);
        const int queries = line ? 30 : 0;
        for (int q = 0; q < queries; ++q)
            owes.Sent(Owed::Query);
        owes.Advance(line ? CDeviceOwes::kQueryPatience + 1 : CDeviceOwes::kReadPatience);
        for (int read = 0; read < 2; ++read) {
            owes.Sent(Owed::ImageA, 3);
            owes.Sent(Owed::Query);
        }
        for (int reply = 0; reply < queries + 2; ++reply) {
            owes.Advance(kPause);
            IdentityReply(owes);
        }
        ASSERT_EQ(owes.Due(Owed::ImageA), 0);
        ASSERT_TRUE(owes.MayAnswer(Owed::ImageA));
        EXPECT_EQ(owes.FreshAnswerAhead(Owed::ImageA), line);
    }
}

// A device slow to begin its reads goes silent and is back with the answer of the first of two reads
// (that silence may have been a hang: it teaches nothing quicker). The second answer begins right after
// the first: the device was heard after the silence and had both reads at hand, so that moment is its
// own, whichever read it answers, and it shows the device quicker. Not so if a read went after it was
// heard again: the answer may be that read's, begun at once or late.
TEST(DeviceOwes, AnAnswerBegunSoonAfterTheDeviceIsBackShowsItQuicker) {
    for (const bool readSinceBack : {false, true}) {
        SCOPED_TRACE(readSinceBack ? "a read sent since it is back" : "both reads at hand");
        CDeviceOwes owes;
        QueryAnswered(owes);
        owes.Sent(Owed::ImageA, 2);
        owes.Advance(300);
        owes.AnswerBegins(Owed::ImageA, nullptr, 1);
        owes.Advance(1);
        owes.AnswerGoesOn(Owed::ImageA, 0, true);
        owes.AnswerEnds(Owed::ImageA);
        ASSERT_GE(owes.Pace(), 300u);
        for (int read = 0; read < 2; ++read)
            owes.Sent(Owed::ImageA, 2);
        owes.Advance(700); // silent past its patience
        owes.AnswerBegins(Owed::ImageA, nullptr, 1);
        owes.Advance(1);
        owes.AnswerGoesOn(Owed::ImageA, 0, true);
        owes.AnswerEnds(Owed::ImageA);
        const std::uint64_t slow = owes.Pace();
        owes.Advance(1);
        if (readSinceBack)
            owes.Sent(Owed::ImageA, 2);
        owes.Advance(1);
        owes.AnswerBegins(Owed::ImageA, nullptr, 1);
        if (readSinceBack)
            EXPECT_EQ(owes.Pace(), slow);
        else
            EXPECT_LE(owes.Pace(), slow / 2);
    }
}
