#include "sim_faults.h"

void CSimFaults::Reset() {
    m_dropEvery = 0;
    m_delayMs = 0;
    m_corruptSums = false;
    m_silent = false;
    m_stallAfter = 0;
    m_transferBlocks = 0;
    m_rebootAfterUpgrade = false;
    m_replyCount = 0;
    m_dropped = 0;
}

bool CSimFaults::PassReply() {
    const std::uint64_t n = ++m_replyCount;
    const int every = m_dropEvery;
    if (every > 0 && n % static_cast<std::uint64_t>(every) == 0) {
        ++m_dropped;
        return false;
    }
    return true;
}

bool CSimFaults::PassTransferBlock() {
    const int after = m_stallAfter;
    return after == 0 || ++m_transferBlocks <= after;
}
