// Reading a chosen file: regular files within the cap only, refused before anything is read.
#include "model/file_read.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

// Each case reads with a cap of 8 bytes, so a file of exactly 8 bytes is accepted and one of 9 is
// refused as TooLarge.
TEST(FileRead, OnlyRegularFilesWithinTheCapAreRead) {
    const auto dir = std::filesystem::temp_directory_path() / "kora_file_read";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Writes size copies of 'x' to a file in the scratch directory and returns its path; the
    // temporary stream closes at the end of the statement.
    auto file = [&](const char* name, std::size_t size) {
        const auto p = (dir / name).string();
        std::ofstream(p, std::ios::binary) << std::string(size, 'x');
        return p;
    };
    const auto pipe = (dir / "pipe").string();
    // A FIFO with no writer would block an open for reading, so the reader has to refuse it by its
    // file type alone.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::string path;
        FileRead result;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"at the cap", file("at", 8), FileRead::Ok, 8},
        {"empty", file("empty", 0), FileRead::Ok, 0},
        {"one byte over the cap", file("over", 9), FileRead::TooLarge, 0},
        {"named pipe nobody writes to", pipe, FileRead::NotRegular, 0},
        {"endless device", "/dev/zero", FileRead::NotRegular, 0},
        {"directory", dir.string(), FileRead::NotRegular, 0},
        {"missing", (dir / "missing").string(), FileRead::CannotOpen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilled with three bytes, so the expected size shows the output replaced on success
        // and emptied on every refusal.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(ReadRegularFile(c.path, 8, &bytes), c.result);
        EXPECT_EQ(bytes.size(), c.bytes);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
