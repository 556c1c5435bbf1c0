#include "channels/csv_reader.h"

namespace veldrix {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field that begins like a byte-order mark is quoted too, so that at the start
// of a file it is not taken for one.
bool NeedsQuotes(std::string_view field) {
    return field.find_first_of(",\"\r\n") != std::string_view::npos ||
           field.substr(0, kByteOrderMark.size()) == kByteOrderMark;
}

// Walks the bytes, counting lines as it passes their ends.
class Scanner {
public:
    explicit Scanner(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    char peek() const { return bytes_[pos_]; }
    int line() const { return line_; }

    // Takes one character; a line end (CR LF counts as one) comes back as '\n'.
    char take() {
        const char c = bytes_[pos_++];
        if (c == '\r') {
            if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
                ++pos_;
            }
            ++line_;
            return '\n';
        }
        if (c == '\n') {
            ++line_;
        }
        return c;
    }
    // Takes one character exactly as it stands (inside a quoted field).
    void takeInto(std::string& field) {
        const char c = bytes_[pos_];
        if (c == '\r' || c == '\n') {
            const std::size_t from = pos_;
            take();
            field.append(bytes_.substr(from, pos_ - from));
            return;
        }
        field.push_back(c);
        ++pos_;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

CsvFile ReadCsv(std::string_view bytes, char separator) {
    CsvFile file;
    file.unclosedQuoteLine = ForEachCsvRecord(
        bytes, [&file](CsvRecord& record) { file.records.push_back(std::move(record)); },
        separator);
    return file;
}

int ForEachCsvRecord(std::string_view bytes, const std::function<void(CsvRecord&)>& take,
                     char separator) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        bytes.remove_prefix(kByteOrderMark.size());
    }

    Scanner in(bytes);
    while (!in.atEnd()) {
        if (IsLineEnd(in.peek())) {
            in.take(); // an empty line
            continue;
        }
        CsvRecord record;
        record.line = in.line();
        std::string field;
        bool recordDone = false;
        while (!recordDone) {
            if (!in.atEnd() && in.peek() == '"') {
                const int opened = in.line();
                in.take();
                bool closed = false;
                while (!in.atEnd()) {
                    if (in.peek() != '"') {
                        in.takeInto(field);
                        continue;
                    }
                    in.take();
                    if (!in.atEnd() && in.peek() == '"') {
                        in.take();
                        field.push_back('"');
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (!closed) {
                    return opened;
                }
            }
            // The unquoted part of the field (or what follows a closing quote).
            while (!in.atEnd() && in.peek() != separator && !IsLineEnd(in.peek())) {
                field.push_back(in.take());
            }
            record.fields.push_back(std::move(field));
            field.clear();
            if (in.atEnd()) {
                recordDone = true;
            } else if (in.take() != separator) {
                recordDone = true; // a line end
            }
        }
        take(record);
    }
    return 0;
}

std::string CsvField(std::string_view field) {
    if (!NeedsQuotes(field)) {
        return std::string(field);
    }
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') {
            quoted.push_back('"');
        }
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string CsvLine(const std::vector<std::string>& fields) {
    // A lone empty field would make an empty line, which holds no record.
    if (fields.size() == 1 && fields[0].empty()) {
        return "\"\"";
    }
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line.push_back(',');
        }
        line += CsvField(fields[i]);
    }
    return line;
}

} // namespace veldrix
