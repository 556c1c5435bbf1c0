#include "traffic_log.h"

#include <charconv>

namespace veldrix::sim {

std::string EscapeBytes(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            if (byte >= 0x20 && byte < 0x7F) {
                text += c;
            } else {
                text += "\\x";
                text += kHex[byte >> 4];
                text += kHex[byte & 0x0F];
            }
        }
    }
    return text;
}

std::string LogRecord(double ms, std::string_view direction, std::string_view bytes) {
    char number[32];
    auto [end, ec] = std::to_chars(number, number + sizeof number, ms, std::chars_format::fixed, 3);
    (void)ec;
    std::string_view stamp(number, static_cast<std::size_t>(end - number));
    std::string record;
    if (stamp.size() < 11) {
        record.append(11 - stamp.size(), ' ');
    }
    record += stamp;
    record += ' ';
    record += direction;
    record += ' ';
    record += EscapeBytes(bytes);
    record += '\n';
    return record;
}

TrafficLog::~TrafficLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool TrafficLog::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

void TrafficLog::write(double ms, std::string_view direction, std::string_view bytes) {
    if (file_ == nullptr) {
        return;
    }
    std::string record = LogRecord(ms, direction, bytes);
    std::fwrite(record.data(), 1, record.size(), file_);
    std::fflush(file_);
}

} // namespace veldrix::sim
