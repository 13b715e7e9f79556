// What the ledger keeps for sending again: a short hang that swallows a chunk may pass for no silence,
// but the poll asking again after an unanswered query doubts what was written since the device was last
// heard; once it is heard, those chunks go again.

#include "link/device_owes.h"

#include <gtest/gtest.h>

namespace {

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
        owes.Advance(CDeviceOwes::kQueryRetry);
        owes.Sent(Owed::Query); // the poll asks again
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

} // namespace
