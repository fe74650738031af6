// Bytes in and out of the host's session as the browser's pipes would carry them.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "browserhost/native_messaging.h"

namespace bytetest {

class ByteStream {
public:
    explicit ByteStream(std::string bytes) : m_bytes(std::move(bytes)) {}
    // Reads like fread: a short read takes what is left and fails.
    browserhost::ReadExactly Reader()
    {
        return [this](char* buffer, std::size_t size) {
            const std::size_t n = std::min(size, m_bytes.size() - m_pos);
            std::copy_n(m_bytes.data() + m_pos, n, buffer);
            m_pos += n;
            return n == size;
        };
    }

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
};

}  // namespace bytetest
