#pragma once
// Reading a file the user chose, safely: only a regular file is read (a FIFO or a device node never
// blocks or floods the reader), and its size is checked against a cap before anything is read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileRead { Ok, CannotOpen, NotRegular, TooLarge, ReadFailed };

// Reads the whole of `path` into *out when it is a regular file of at most maxBytes bytes; *out is
// left empty otherwise.
FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* out);
