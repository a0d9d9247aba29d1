// MD5 message digest (RFC 1321).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin::net {

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest md5Digest(const std::uint8_t* data, std::size_t size);
Md5Digest md5Digest(std::string_view bytes);

// The digest as 32 lower-case hexadecimal digits, high nibble first.
std::string md5Hex(std::string_view bytes);

}  // namespace tavrin::net
