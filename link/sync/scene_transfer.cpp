/*
 * Converts the device's scene store between its block form and a UTF-16LE text file, and runs both
 * directions of the transfer. ParseSceneFile checks a whole file up front and yields the format
 * and scene bytes that SceneImport::Start copies. The import then sends one block payload per
 * acknowledgement of the outstanding block. SceneExport collects blocks in any order under its
 * mutex; once all are in, Text builds the lines that EncodeSceneFile turns into file bytes. Both
 * classes are polled for silence against their last activity time, and each ended state is held
 * until the next Start, Stop or Reset.
 */
#include "link/sync/scene_transfer.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {
// Each code differs, so SceneFormatByCode finds at most one entry, and SceneFormatFor falls back
// to the last entry.
constexpr std::array<SceneFormat, 3> kSceneFormats{{{16706, 522}, {21698, 678}, {22594, 706}}};
constexpr std::size_t kMaxSceneLine = 50; // a line of this many characters is refused

// Writes the value in decimal followed by CR LF; a 16-character buffer holds any int, so to_chars
// cannot run out of room.
void AppendLine(std::string& text, int value) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    text.append(buf, end);
    text += "\r\n";
}
} // namespace

SceneFormat SceneFormatFor(int firmwareDate) {
    const int blocks = SceneBlockCountFor(firmwareDate);
    for (const auto& f : kSceneFormats)
        if (f.blocks == blocks)
            return f;
    // A block count that matches no entry gets the last, largest format.
    return kSceneFormats.back();
}

std::optional<SceneFormat> SceneFormatByCode(int code) {
    for (const auto& f : kSceneFormats)
        if (f.code == code)
            return f;
    return std::nullopt;
}

// Widens each char to a little-endian UTF-16 unit with a zero high byte, then appends a zero unit
// as terminator; for example "2\r\n" becomes 32 00 0D 00 0A 00 00 00.
std::vector<std::uint8_t> EncodeSceneFile(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2 + 2);
    for (char c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

SceneFileParse ParseSceneFile(const std::vector<std::uint8_t>& fileBytes) {
    SceneFileParse result;
    // Every failure clears the bytes and returns a copy of result, so a refused file never carries
    // partial scene data.
    auto fail = [&](std::string why) {
        result.ok = false;
        result.error = std::move(why);
        result.bytes.clear();
        return result;
    };
    if (fileBytes.size() % 2 != 0)
        return fail("odd byte count for UTF-16 text");
    const std::size_t chars = fileBytes.size() / 2;
    // Little-endian: the bytes 0x32, 0x00 give u'2'.
    auto charAt = [&](std::size_t i) {
        return static_cast<char16_t>(fileBytes[2 * i] | (fileBytes[2 * i + 1] << 8));
    };

    std::string line;
    long lineNo = 0;
    std::size_t expectedValues = 0;
    std::size_t i = 0;
    for (; i < chars; ++i) {
        const char16_t c = charAt(i);
        if (c == 0)
            break; // the terminating zero character
        // A line ends only at CR LF; a lone LF stays in the line and then fails the number check.
        if (c == u'\r') {
            if (i + 1 >= chars || charAt(i + 1) != u'\n')
                return fail("line " + std::to_string(lineNo + 1) + ": CR without LF");
            ++i;
            int value = -1;
            // The whole line must parse, so an empty line, a leading plus, spaces or trailing
            // characters are refused; "-1" parses and is then refused by the range check.
            const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
            if (line.empty() || ec != std::errc() || end != line.data() + line.size())
                return fail("line " + std::to_string(lineNo + 1) + ": not a number");
            if (lineNo == 0) {
                if (value != 2)
                    return fail("line 1: not a scene file");
            } else if (lineNo == 1) {
                const auto format = SceneFormatByCode(value);
                if (!format)
                    return fail("line 2: unknown format " + line);
                result.format = *format;
                expectedValues = static_cast<std::size_t>(format->blocks) * kSceneBlockSize;
                result.bytes.reserve(expectedValues);
            } else {
                if (value < 0 || value > 255)
                    return fail("line " + std::to_string(lineNo + 1) + ": value out of range");
                // Checked before the push, so the vector never grows past the format's size.
                if (result.bytes.size() == expectedValues)
                    return fail("line " + std::to_string(lineNo + 1) + ": more lines than the format holds");
                result.bytes.push_back(static_cast<std::uint8_t>(value));
            }
            line.clear();
            ++lineNo;
            continue;
        }
        // A unit above 0x7F cannot be part of a decimal number, and narrowing it to char below
        // would change its value.
        if (c > 0x7F)
            return fail("line " + std::to_string(lineNo + 1) + ": not a number");
        line += static_cast<char>(c);
        // With the check at 50, a line keeps at most 49 characters, which bounds memory on a file
        // with no CR at all.
        if (line.size() >= kMaxSceneLine)
            return fail("line " + std::to_string(lineNo + 1) + ": line too long");
    }
    // After the terminator only further zero units may follow.
    for (; i < chars; ++i)
        if (charAt(i) != 0)
            return fail("text after the terminating zero");
    if (!line.empty())
        return fail("last line without CR LF");
    // lineNo below 2 catches a file missing a header line; the size check catches one that stops
    // short of the format's byte count.
    if (lineNo < 2 || result.bytes.size() != expectedValues)
        return fail("file ends before the last block");
    result.ok = true;
    return result;
}

// Allocates zeroed storage for every block and clears the ended state, so Poll no longer reports
// the previous export's Silent or Failed.
void SceneExport::Start(SceneFormat format, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    m_running = true;
    m_endedAs = SceneTransferState::Idle;
    m_lastActivity = now;
    m_format = format;
    m_data.assign(static_cast<std::size_t>(format.blocks) * kSceneBlockSize, 0);
    m_have.assign(static_cast<std::size_t>(format.blocks), false);
    m_stored = 0;
}

void SceneExport::Stop() {
    std::lock_guard lock(m_mutex);
    m_endedAs = SceneTransferState::Idle;
    EndLocked();
}

void SceneExport::Fail() {
    std::lock_guard lock(m_mutex);
    if (!m_running || m_stored == m_format.blocks)
        return; // a whole scene is in: it is still written
    m_endedAs = SceneTransferState::Failed;
    EndLocked();
}

void SceneExport::EndLocked() {
    m_running = false;
    m_data.clear();
    m_have.clear();
    m_stored = 0;
}

bool SceneExport::StoreBlock(int block, const std::uint8_t* data, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    // Refusing a block already held keeps m_stored a count of distinct blocks, so it reaches
    // m_format.blocks only when every one is in; data must point at kSceneBlockSize readable
    // bytes.
    if (!m_running || block < 0 || block >= m_format.blocks || m_have[static_cast<std::size_t>(block)])
        return false;
    std::copy(data, data + kSceneBlockSize, m_data.begin() + block * static_cast<long>(kSceneBlockSize));
    m_have[static_cast<std::size_t>(block)] = true;
    ++m_stored; // counted only once the block is in place
    m_lastActivity = now;
    return true;
}

// Done leaves the export running with its data, so Text can still build the file; only silence
// ends it here.
SceneTransferState SceneExport::Poll(Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (!m_running)
        return m_endedAs;
    if (m_stored == m_format.blocks)
        return SceneTransferState::Done;
    // With a 5-second limit, a block at t and a poll at t + 4.9 s still give Running; a poll at t
    // + 5 s ends the export.
    if (now - m_lastActivity < kSceneSilenceLimit)
        return SceneTransferState::Running;
    m_endedAs = SceneTransferState::Silent;
    EndLocked();
    return SceneTransferState::Silent;
}

bool SceneExport::Running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool SceneExport::Complete() const {
    std::lock_guard lock(m_mutex);
    return m_running && m_stored == m_format.blocks;
}

std::string SceneExport::Text() const {
    std::lock_guard lock(m_mutex);
    std::string text;
    if (!m_running || m_stored != m_format.blocks)
        return text;
    // Each byte line takes at most five characters (three digits and CR LF); the extra 16 covers
    // the two header lines.
    text.reserve(m_data.size() * 5 + 16);
    // ParseSceneFile requires this 2 on the first line when the file is read back.
    AppendLine(text, 2);
    AppendLine(text, m_format.code);
    for (std::uint8_t b : m_data)
        AppendLine(text, b);
    return text;
}

// The payload is the block command, the block number's low byte then high byte, then the block's
// bytes; block 300 gives 0x2C, 0x01. block must lie within m_bytes.
std::vector<std::uint8_t> SceneImport::BlockPayload(int block) const {
    std::vector<std::uint8_t> payload(3 + kSceneBlockSize);
    payload[0] = kCmdSceneBlock;
    payload[1] = static_cast<std::uint8_t>(block & 0xFF);
    payload[2] = static_cast<std::uint8_t>(block >> 8);
    std::copy_n(m_bytes.begin() + block * static_cast<long>(kSceneBlockSize), kSceneBlockSize,
                payload.begin() + 3);
    return payload;
}

std::optional<std::vector<std::uint8_t>> SceneImport::Start(const SceneFileParse& file, int deviceBlocks,
                                                            Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (!file.ok || deviceBlocks <= 0) {
        m_state = State::Failed;
        return std::nullopt;
    }
    m_bytes = file.bytes;
    // A device with fewer blocks than the file gets only its first deviceBlocks blocks; a larger
    // one gets every block of the file.
    m_total = std::min(file.format.blocks, deviceBlocks);
    m_acked = 0;
    m_outstanding = 0;
    m_state = State::Running;
    m_lastActivity = now;
    return BlockPayload(0);
}

std::optional<std::vector<std::uint8_t>> SceneImport::OnAcknowledged(int block, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    // Only the outstanding block moves the import on; a repeated or late acknowledgement, or any
    // after Done (outstanding -1), returns nothing.
    if (m_state != State::Running || block != m_outstanding)
        return std::nullopt;
    m_acked = block + 1;
    m_lastActivity = now;
    // With m_total 2, the acknowledgement of block 0 sends block 1, and that of block 1 ends the
    // import as Done.
    if (block + 1 >= m_total) {
        m_state = State::Done;
        m_outstanding = -1;
        return std::nullopt;
    }
    m_outstanding = block + 1;
    return BlockPayload(m_outstanding);
}

void SceneImport::Fail() {
    std::lock_guard lock(m_mutex);
    // Done, Silent and Idle stay as they are.
    if (m_state == State::Running)
        m_state = State::Failed;
}

void SceneImport::Reset() {
    std::lock_guard lock(m_mutex);
    m_state = State::Idle;
    m_bytes.clear();
    m_total = 0;
    m_outstanding = -1;
    m_acked = 0;
    m_lastActivity = {};
}

// A silent import keeps its bytes until Reset or the next Start.
SceneImport::State SceneImport::Poll(Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_state == State::Running && now - m_lastActivity >= kSilenceLimit)
        m_state = State::Silent;
    return m_state;
}

SceneImport::State SceneImport::GetState() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

int SceneImport::BlocksTotal() const {
    std::lock_guard lock(m_mutex);
    return m_total;
}
