/*
 * Turns raw traffic bytes into one-line text records and back. LogRecord builds a record from a
 * time stamp, a direction and the output of EscapeBytes, and TrafficLog::write puts it in the file
 * that open created. BytesOfDirection goes the other way: it splits a log at LF, picks the records
 * of one direction and joins their payloads through UnescapeBytes. That split works because
 * EscapeBytes emits no raw LF. The two escape functions must change together.
 */
#include "traffic_log.h"

#include <charconv>

namespace veldrix::sim {

std::string EscapeBytes(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        // Unsigned, because a negative char would shift to a negative index into kHex; 0xE9 gives
        // \xE9.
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

std::string UnescapeBytes(std::string_view text) {
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the end of the text has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            bytes += text[i];
            continue;
        }
        const char e = text[++i];
        if (e == 'r') {
            bytes += '\r';
        } else if (e == 'n') {
            bytes += '\n';
        } else if (e == 't') {
            bytes += '\t';
        } else if (e == 'x' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
                   hex(text[i + 2]) >= 0) {
            bytes += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            // Takes the escaped backslash, and also any unknown or incomplete escape, which loses
            // only its backslash: \xZ1 becomes xZ1.
            bytes += e;
        }
    }
    return bytes;
}

std::string BytesOfDirection(std::string_view log, std::string_view direction) {
    std::string bytes;
    while (!log.empty()) {
        const std::size_t end = log.find('\n');
        std::string_view record = log.substr(0, end);
        // A last record without LF empties the log here; npos + 1 would wrap to 0 and loop
        // forever.
        log = end == std::string_view::npos ? std::string_view{} : log.substr(end + 1);
        // "<blanks><ms> <direction> <escaped bytes>"
        const std::size_t stamp = record.find_first_not_of(' ');
        const std::size_t gap = record.find(' ', stamp == std::string_view::npos ? 0 : stamp);
        if (gap == std::string_view::npos) {
            continue;
        }
        record.remove_prefix(gap + 1);
        // The size test guards the index after it, and the blank must follow so that "rx" does not
        // match a longer word.
        if (record.substr(0, direction.size()) != direction || record.size() <= direction.size() ||
            record[direction.size()] != ' ') {
            continue;
        }
        bytes += UnescapeBytes(record.substr(direction.size() + 1));
    }
    return bytes;
}

std::string LogRecord(double ms, std::string_view direction, std::string_view bytes) {
    char number[32];
    auto [end, ec] = std::to_chars(number, number + sizeof number, ms, std::chars_format::fixed, 3);
    (void)ec;
    std::string_view stamp(number, static_cast<std::size_t>(end - number));
    std::string record;
    // Pads to 11 columns: 12.345 gets five blanks. Longer stamps are not cut.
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
    // Replaces an existing file; binary mode keeps LF from becoming CR LF on Windows.
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

void TrafficLog::write(double ms, std::string_view direction, std::string_view bytes) {
    // Without an open file, records are silently dropped.
    if (file_ == nullptr) {
        return;
    }
    std::string record = LogRecord(ms, direction, bytes);
    std::fwrite(record.data(), 1, record.size(), file_);
    std::fflush(file_);
}

} // namespace veldrix::sim
