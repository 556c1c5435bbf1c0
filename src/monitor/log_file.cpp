/*
 * Finds out whether records can be added to a log, and writes what goes into it. CheckLog has
 * ReadEnds read an existing file and Unfit judge its first line, or tries whether a new file can
 * be made. It sets check.start only when the log can be used, and LogLead turns that start into
 * the text due before the first record. MakeLogWithHeader makes a new CSV log, and AddRecord then
 * adds one record at a time.
 */
#include "monitor/log_file.h"

#include "monitor/log_reader.h"

#include <cerrno>

namespace veldrix::monitor {

namespace {

// What a log holds at its start and its end.
struct LogEnds {
    std::string firstLine; // the first line that is not blank, without its line end
    std::size_t size = 0;
    char last = '\0';
    MaybeFailure failure;
};

LogEnds ReadEnds(Files& files, const std::string& path) {
    LogEnds ends;
    OpenResult opened = files.openRead(path);
    if (!opened.reader) {
        ends.failure = opened.failure.value_or(failures::fileNotCreated());
        return ends;
    }
    std::string head;
    bool found = false;
    char buffer[1 << 16];
    // The file is read to its end although only the first line is kept, because its last byte
    // tells whether the final line was closed.
    for (;;) {
        const ReadChunk chunk = opened.reader->read(buffer, sizeof buffer);
        if (chunk.size > 0) {
            ends.size += chunk.size;
            ends.last = buffer[chunk.size - 1];
        }
        // Only the start matters: a line longer than a piece is no record anyway.
        for (std::size_t i = 0; i < chunk.size && !found && head.size() < sizeof buffer; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                // Blank lines before the first real one are dropped: "\n\r\nx\n" gives "x".
                found = head.find_first_not_of(" \t\r") != std::string::npos;
                if (!found) {
                    head.clear();
                }
            } else {
                head += c;
            }
        }
        if (chunk.failure) {
            ends.failure = chunk.failure;
            return ends;
        }
        if (chunk.size == 0) {
            break;
        }
    }
    // Takes off the CR of a CRLF line end, as Unfit compares the line with kCsvHeader exactly.
    if (!head.empty() && head.back() == '\r') {
        head.pop_back();
    }
    ends.firstLine = head.find_first_not_of(" \t") == std::string::npos ? std::string() : head;
    return ends;
}

LogUnfit Unfit(const std::string& first, RecordFormat format) {
    const bool csv = first == kCsvHeader;
    LogRead read;
    // JSON Lines have no header to compare with, so the line is put through the log's own reader:
    // one record and no problem means it is such a line.
    ReadLog(first + "\n", "", read);
    const bool json = !csv && read.problems.empty() && read.records.size() == 1;
    if (format == RecordFormat::Csv) {
        return csv ? LogUnfit::None : json ? LogUnfit::HoldsJsonLines : LogUnfit::NotALog;
    }
    return json ? LogUnfit::None : csv ? LogUnfit::HoldsCsv : LogUnfit::NotALog;
}

} // namespace

LogCheck CheckLog(Files& files, const std::string& path, RecordFormat format) {
    LogCheck check;
    LogStart start;
    const ExistsResult there = files.exists(path);
    if (there.failure) {
        check.failure = there.failure;
        return check;
    }
    if (!there.exists) {
        NewFileResult made = files.place(path);
        if (made.failure || !made.file) {
            check.failure = made.failure.value_or(failures::fileNotCreated());
            return check;
        }
        // Placed only to learn now whether the path can be written, and given up at once.
        made.file->discard();
        check.start = start;
        return check;
    }
    const LogEnds ends = ReadEnds(files, path);
    if (ends.failure) {
        check.failure = ends.failure;
        return check;
    }
    start.exists = true;
    // A file that is empty or holds only blank lines fits either format, and its start is not
    // marked as begun, so a CSV header can still go in.
    if (!ends.firstLine.empty()) {
        check.unfit = Unfit(ends.firstLine, format);
        if (check.unfit != LogUnfit::None) {
            return check;
        }
        start.fresh = false;
    }
    start.cut = ends.size > 0 && ends.last != '\n';
    check.start = start;
    return check;
}

MadeLog MakeLogWithHeader(Files& files, const std::string& path) {
    NewFileResult made = files.place(path);
    MaybeFailure failure = made.failure;
    if (made.file) {
        failure = made.file->write(std::string(kCsvHeader) + RecordLineEnd(RecordFormat::Csv));
        // Commits only after a write that succeeded, so the failure kept is the first one.
        failure = failure ? failure : made.file->commit();
    }
    if (!failure) {
        return {LogMade::Yes, std::nullopt};
    }
    // A file already at the path is told apart from a failure, so that the caller can treat it as
    // an existing log.
    if (failure->number == EEXIST) {
        return {LogMade::There, std::nullopt};
    }
    return {LogMade::Failed, failure};
}

std::string LogLead(RecordFormat format, const LogStart& start) {
    std::string lead;
    // The line end must come first, or the header or record would run on from the unclosed line. A
    // file holding just two spaces is both cut and fresh: as CSV it gets a line end, then the
    // header.
    if (start.cut) {
        lead += RecordLineEnd(format);
    }
    if (start.fresh && format == RecordFormat::Csv) {
        lead += std::string(kCsvHeader) + RecordLineEnd(format);
    }
    return lead;
}

MaybeFailure AddRecord(LineWriter& writer, RecordFormat format, const Transmission& t) {
    // The record and its line end go out in a single write, so nothing else sent through this
    // writer can come between them.
    std::string text = Record(format, t);
    text += RecordLineEnd(format);
    return writer.write(text);
}

} // namespace veldrix::monitor
