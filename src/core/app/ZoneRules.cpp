/*
 * Turns a POSIX TZ text or the bytes of a TZif file into rules that give a zone's offset from UTC
 * at any moment, and from it the local time. TextReader and parsePosix read the text form;
 * ByteReader and the read functions take the binary blocks strictly in file order, after
 * seekDataBlock has checked that the whole block is there. Lookups use the stored transitions
 * first and the POSIX rule after the last one, or alone when there are none. Offsets are seconds
 * east of UTC throughout, and lookups change nothing.
 */
#include "core/app/ZoneRules.h"

#include <algorithm>

namespace {

using namespace std::chrono;

constexpr std::int64_t SecondsPerDay = 86'400;

// --- calendar ------------------------------------------------------------------------------

std::int64_t daysOf(int y, unsigned m, unsigned d) {
    // Counted from 1 January 1970, so earlier dates are negative.
    return sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
}

int yearOf(std::int64_t utc) {
    // floor rather than truncation, so that -1, the last second of 1969, does not land in 1970.
    return int(year_month_day{floor<days>(sys_seconds{seconds{utc}})}.year());
}

bool isLeapYear(int y) {
    return year{y}.is_leap();
}

// Days from 1 January of `y` to the rule's date.
std::int64_t dayOfYear(const ZoneRules::Posix::Date& date, int y) {
    using Kind = ZoneRules::Posix::Date::Kind;
    switch (date.kind) {
    case Kind::Julian:
        // This form never counts 29 February, so day 60 is 1 March in every year: index 59 in a
        // common year, 60 in a leap year.
        return date.day - 1 + (isLeapYear(y) && date.day >= 60 ? 1 : 0);
    case Kind::ZeroBasedDay:
        // This form does count 29 February: day 59 is that date in a leap year and 1 March in a
        // common one.
        return date.day;
    case Kind::MonthWeekDay:
        break;
    }
    const std::int64_t first = daysOf(y, static_cast<unsigned>(date.month), 1);
    const auto firstWeekday = static_cast<int>(weekday{sys_days{days{first}}}.c_encoding());
    const auto length = static_cast<int>(unsigned(
        year_month_day_last{year{y} / month{static_cast<unsigned>(date.month)} / last}.day()));
    // Adding 7 keeps the remainder from going negative. For the second Sunday of March 2024, which
    // begins on a Friday (5), this is (0 - 5 + 7) % 7 = 2, the 3rd; the loop adds one week and
    // reaches the 10th.
    int day = (date.day - firstWeekday + 7) % 7; // the first such weekday, 0-based
    // Week 5 means the last such weekday, so the loop stops before leaving the month: in October
    // 2024 the Sundays go 6, 13, 20, 27, and the step to index 33 is refused.
    for (int week = 1; week < date.week && day + 7 < length; ++week) {
        day += 7;
    }
    return first - daysOf(y, 1, 1) + day;
}

// The moment in UTC at which the date's local time of `y` passes, for a clock `offset` east.
std::int64_t changeAt(const ZoneRules::Posix::Date& date, int y, std::int32_t offset) {
    // The offset is the one in force before the change. 10 March 2024 at 02:00 with an offset of
    // -18000 gives 07:00 UTC. A negative time, or one beyond 24 hours, simply carries into a
    // neighbouring day.
    return (daysOf(y, 1, 1) + dayOfYear(date, y)) * SecondsPerDay + date.time - offset;
}

// --- POSIX TZ text -------------------------------------------------------------------------

class TextReader {
public:
    explicit TextReader(std::string_view text) : FText(text) {}

    bool atEnd() const { return FAt >= FText.size(); }
    // The end reads as a NUL, which matches no letter, digit or sign, so the parsing below needs
    // no bounds checks of its own.
    char peek() const { return atEnd() ? '\0' : FText[FAt]; }
    bool take(char c) {
        if (peek() != c) {
            return false;
        }
        ++FAt;
        return true;
    }
    bool rest(std::string_view what) const {
        // substr throws when its start lies past the end, hence the limit.
        return FText.substr(std::min(FAt, FText.size())) == what;
    }

    // A zone name: three or more letters, or "<...>" of letters, digits, '+' and '-'.
    bool name() {
        std::size_t length = 0;
        while (isLetter(peek(FAt + length))) {
            ++length;
        }
        // With fewer than three letters nothing is consumed, and only the bracketed form remains
        // possible.
        if (length >= 3) {
            FAt += length;
            return true;
        }
        if (peek() != '<') {
            return false;
        }
        length = 0;
        while (isLetter(peek(FAt + 1 + length)) || isDigit(peek(FAt + 1 + length)) ||
               peek(FAt + 1 + length) == '+' || peek(FAt + 1 + length) == '-') {
            ++length;
        }
        if (length < 3 || peek(FAt + 1 + length) != '>') {
            return false;
        }
        // The length covers just the text between the brackets; the 2 takes in both of them, so
        // "<-03>" moves on by five.
        FAt += length + 2;
        return true;
    }

    // An unsigned number of at most `digits` digits (and at most `maximum`); nothing read: -1.
    long number(long maximum, std::size_t digits = 9) {
        long value = -1;
        for (std::size_t n = 0; n < digits && isDigit(peek()); ++n) {
            value = std::min((value < 0 ? 0 : value) * 10 + (peek() - '0'), 999'999'999L);
            ++FAt;
        }
        // Too large a value is lowered to the maximum, not refused, so 75 minutes read as 59.
        // Callers that must refuse a value pass a maximum above their valid range and check
        // afterwards.
        return value < 0 ? -1 : std::min(value, maximum);
    }

    // hh[:mm[:ss]] in seconds, each part clamped as the C library does; -1 when no hours.
    long clock(long maxHours) {
        const long hours = number(maxHours);
        if (hours < 0) {
            return -1;
        }
        long minutes = 0, seconds = 0;
        // A colon is taken only when a digit follows, so number cannot return -1 here and a stray
        // colon stays unread for the caller to find.
        if (isDigit(peek(FAt + 1)) && take(':')) {
            minutes = number(59);
            if (isDigit(peek(FAt + 1)) && take(':')) {
                seconds = number(59);
            }
        }
        return hours * 3600 + minutes * 60 + seconds;
    }

    // [+-]hh[:mm[:ss]], POSIX style (positive is west), as seconds east of UTC.
    std::optional<std::int32_t> offset() {
        const std::size_t start = FAt;
        // The sign is turned round: "EST5" gives -18000 and "JST-9" gives 32400. No sign counts as
        // west.
        const bool west = !take('-');
        if (west) {
            take('+');
        }
        const long value = clock(24);
        if (value < 0) {
            // Puts back a sign already taken, because the offset after a daylight name is optional
            // and parsePosix goes on reading from here.
            FAt = start;
            return std::nullopt;
        }
        return static_cast<std::int32_t>(west ? -value : value);
    }

    // ,date[/time]
    bool date(ZoneRules::Posix::Date& date) {
        using Kind = ZoneRules::Posix::Date::Kind;
        if (take('J')) {
            date.kind = Kind::Julian;
            date.day = static_cast<int>(number(999));
            if (date.day < 1 || date.day > 365) {
                return false;
            }
        } else if (take('M')) {
            date.kind = Kind::MonthWeekDay;
            date.month = static_cast<int>(number(99));
            // A missing dot becomes -1 and fails the range check below, as does a missing number.
            date.week = take('.') ? static_cast<int>(number(99)) : -1;
            date.day = take('.') ? static_cast<int>(number(99)) : -1;
            if (date.month < 1 || date.month > 12 || date.week < 1 || date.week > 5 ||
                date.day < 0 || date.day > 6) {
                return false;
            }
        } else {
            date.kind = Kind::ZeroBasedDay;
            date.day = static_cast<int>(number(999));
            if (date.day < 0 || date.day > 365) {
                return false;
            }
        }
        // Without a time the change comes at 02:00 on the local clock.
        date.time = 7'200;
        if (take('/')) {
            const bool negative = take('-');
            if (!negative) {
                take('+');
            }
            const long time = clock(167);
            if (time < 0) {
                return false;
            }
            date.time = static_cast<std::int32_t>(negative ? -time : time);
        }
        // The comma is only looked at, since parsePosix takes it as the separator before the
        // second date.
        return atEnd() || peek() == ',';
    }

private:
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    char peek(std::size_t at) const { return at < FText.size() ? FText[at] : '\0'; }

    std::string_view FText;
    std::size_t FAt = 0;
};

// Without dates the rule is that of the United States since 2007, as in the C library.
void defaultDates(ZoneRules::Posix& rule) {
    using Kind = ZoneRules::Posix::Date::Kind;
    // The fields after the kind are day, month, week and time: the second Sunday of March, and
    // below it the first Sunday of November, both at 02:00.
    rule.start = {Kind::MonthWeekDay, 0, 3, 2, 7'200};
    rule.end = {Kind::MonthWeekDay, 0, 11, 1, 7'200};
}

// Only a bad standard name or offset makes the whole text fail. Trouble further on leaves a usable
// rule that keeps standard time all year.
std::optional<ZoneRules::Posix> parsePosix(std::string_view text) {
    TextReader in(text);
    ZoneRules::Posix rule;
    if (!in.name()) {
        return std::nullopt;
    }
    const auto standard = in.offset();
    if (!standard) {
        return std::nullopt;
    }
    rule.standardOffset = rule.daylightOffset = *standard;
    if (in.atEnd() || !in.name()) {
        return rule;
    }
    // Saving time is one hour ahead unless the text says otherwise: "EST5EDT" gives -18000 and
    // -14400.
    rule.daylightOffset = in.offset().value_or(*standard + 3'600);
    if (in.atEnd() || in.rest(",")) {
        defaultDates(rule);
        rule.hasDaylight = true;
        return rule;
    }
    // The && chain is the parser: it runs left to right and stops at the first mismatch, and
    // anything left after the second date spoils the rule.
    rule.hasDaylight =
        in.take(',') && in.date(rule.start) && in.take(',') && in.date(rule.end) && in.atEnd();
    if (!rule.hasDaylight) {
        rule.daylightOffset = rule.standardOffset;
    }
    return rule;
}

// --- TZif ----------------------------------------------------------------------------------

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : FBytes(bytes) {}

    // Comparing with what remains, instead of adding to the position, keeps a huge count from
    // wrapping round. The reads and skip check nothing themselves, so callers must ask here first.
    bool has(std::uint64_t count) const { return count <= FBytes.size() - FAt; }
    std::string_view rest() const { return FBytes.substr(FAt); }
    void skip(std::uint64_t count) { FAt += static_cast<std::size_t>(count); }

    // A big-endian signed number of `size` bytes (4 or 8).
    std::int64_t signedNumber(int size) {
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            // The cast stops a char above 127 from sign-extending over the bytes already gathered.
            value = (value << 8) | static_cast<unsigned char>(FBytes[FAt++]);
        }
        if (size == 4) {
            // Narrowing to 32 bits first restores the sign: FFFFB9B0 becomes -18000 instead of a
            // large positive number.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        }
        return static_cast<std::int64_t>(value);
    }
    std::uint32_t count() { return static_cast<std::uint32_t>(signedNumber(4)); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(FBytes[FAt++]); }

private:
    std::string_view FBytes;
    std::size_t FAt = 0;
};

struct TzifHeader {
    std::uint32_t isUtCount = 0, isStdCount = 0, leapCount = 0, timeCount = 0, typeCount = 0,
                  charCount = 0;

    // The size of the data block that follows, for times of `timeSize` bytes.
    std::uint64_t blockSize(int timeSize) const {
        // Summed in 64 bits so that large counts cannot wrap to a small size and pass the length
        // check. With 4-byte times, 2 transitions, 2 types and 8 name characters take 10 + 12 + 8
        // = 30 bytes.
        return std::uint64_t{timeCount} * (timeSize + 1) + std::uint64_t{typeCount} * 6 +
               charCount + std::uint64_t{leapCount} * (timeSize + 4) + isStdCount + isUtCount;
    }
};

// `used`: the header of the block the rules are read from, whose counts must agree.
std::optional<TzifHeader> readHeader(ByteReader& in, bool used) {
    // 44 bytes are the fixed header: 20 for magic, version and reserved space, then six counts of
    // 4, read below in the order the format stores them.
    if (!in.has(44) || in.rest().substr(0, 4) != "TZif") {
        return std::nullopt;
    }
    TzifHeader header;
    in.skip(20); // magic, version, reserved
    header.isUtCount = in.count();
    header.isStdCount = in.count();
    header.leapCount = in.count();
    header.timeCount = in.count();
    header.typeCount = in.count();
    header.charCount = in.count();
    // At least one type must exist because offsetAt falls back on the first one.
    const bool consistent = header.typeCount >= 1 &&
                            (header.isUtCount == 0 || header.isUtCount == header.typeCount) &&
                            (header.isStdCount == 0 || header.isStdCount == header.typeCount);
    return consistent || !used ? std::optional(header) : std::nullopt;
}

// The header of the data block to read, with `in` at that block: the 64-bit one of version 2
// and later, after the 32-bit block they keep for old readers. Empty when the data is short.
std::optional<TzifHeader> seekDataBlock(ByteReader& in, int& timeSize) {
    // The fifth byte is the version, and a NUL there means there is just the 32-bit block. Data
    // too short for it goes on to readHeader, which rejects it.
    const bool version1 = in.has(5) && in.rest()[4] == '\0';
    std::optional<TzifHeader> header = readHeader(in, version1);
    timeSize = 4;
    if (header && !version1) {
        if (!in.has(header->blockSize(4))) {
            return std::nullopt;
        }
        in.skip(header->blockSize(4));
        // The first header served only to measure the block to skip; from here on this second one
        // counts, with its 8-byte times.
        header = readHeader(in, true);
        timeSize = 8;
    }
    // This one check covers the whole data block, which is why the functions reading it do not
    // test for the end.
    return header && in.has(header->blockSize(timeSize)) ? header : std::nullopt;
}

// False when the times do not ascend or a type index is out of range.
bool readTransitions(ByteReader& in, const TzifHeader& header, int timeSize,
                     std::vector<std::int64_t>& times, std::vector<std::uint8_t>& types) {
    for (std::uint32_t i = 0; i < header.timeCount; ++i) {
        times.push_back(in.signedNumber(timeSize));
        // Strict order is what the binary search in offsetAt relies on; equal times are refused
        // too.
        if (i > 0 && times[i] <= times[i - 1]) {
            return false;
        }
    }
    for (std::uint32_t i = 0; i < header.timeCount; ++i) {
        types.push_back(in.byte());
        // Checked once here so that offsetAt can index the offsets directly.
        if (types.back() >= header.typeCount) {
            return false;
        }
    }
    return true;
}

// The offset of each local time type; the names after them are skipped.
std::vector<std::int32_t> readTypes(ByteReader& in, const TzifHeader& header) {
    std::vector<std::int32_t> offsets;
    for (std::uint32_t i = 0; i < header.typeCount; ++i) {
        offsets.push_back(static_cast<std::int32_t>(in.signedNumber(4)));
        in.skip(2); // is-DST flag, name index
    }
    in.skip(header.charCount);
    return offsets;
}

std::vector<ZoneRules::Leap> readLeaps(ByteReader& in, const TzifHeader& header, int timeSize) {
    std::vector<ZoneRules::Leap> leaps;
    for (std::uint32_t i = 0; i < header.leapCount; ++i) {
        ZoneRules::Leap leap;
        leap.at = in.signedNumber(timeSize);
        leap.correction = in.signedNumber(4);
        leaps.push_back(leap);
    }
    return leaps;
}

// The footer: a POSIX TZ text between two new lines; an empty one has no rule.
std::optional<ZoneRules::Posix> readFooter(std::string_view footer) {
    if (footer.size() < 2 || footer.front() != '\n') {
        return std::nullopt;
    }
    const std::size_t close = footer.find('\n', 1);
    // A closing line at position 1 means nothing stands between the two.
    if (close == std::string_view::npos || close == 1) {
        return std::nullopt;
    }
    return parsePosix(footer.substr(1, close - 1));
}

} // namespace

std::int32_t ZoneRules::Posix::offsetAt(std::int64_t utc) const {
    if (!hasDaylight) {
        return standardOffset;
    }
    const int y = yearOf(utc);
    const std::int64_t begins = changeAt(start, y, standardOffset);
    // Each change is told on the clock it ends, so the end uses the daylight offset: 3 November
    // 2024 at 02:00 with -14400 is 06:00 UTC.
    const std::int64_t ends = changeAt(end, y, daylightOffset);
    // Where the saving time spans the new year (the southern summer), it holds outside.
    const bool daylight =
        begins > ends ? (utc < ends || utc >= begins) : (utc >= begins && utc < ends);
    return daylight ? daylightOffset : standardOffset;
}

std::optional<ZoneRules> ZoneRules::fromPosix(std::string_view text) {
    std::optional<Posix> rule = parsePosix(text);
    if (!rule) {
        return std::nullopt;
    }
    ZoneRules rules;
    // With no transitions stored, offsetAt asks this rule for every moment.
    rules.FRule = *rule;
    return rules;
}

std::optional<ZoneRules> ZoneRules::fromTzif(std::string_view bytes) {
    ByteReader in(bytes);
    int timeSize = 4;
    const std::optional<TzifHeader> header = seekDataBlock(in, timeSize);
    ZoneRules rules;
    if (!header ||
        !readTransitions(in, *header, timeSize, rules.FTransitions, rules.FTransitionTypes)) {
        return std::nullopt;
    }
    // The types, leap seconds and trailing flags must be read in this order, since each step
    // leaves the reader where the next begins.
    rules.FTypeOffsets = readTypes(in, *header);
    rules.FLeaps = readLeaps(in, *header, timeSize);
    in.skip(std::uint64_t{header->isStdCount} + header->isUtCount);
    // The footer belongs to the 64-bit form alone, and it can be reached only because the flags
    // were skipped above.
    if (timeSize == 8) {
        rules.FRule = readFooter(in.rest());
    }
    return rules;
}

std::int32_t ZoneRules::offsetAt(std::int64_t utc) const {
    if (FTransitions.empty()) {
        // A file without transitions may still carry a rule; failing that, its first type holds at
        // all times.
        return FRule ? FRule->offsetAt(utc) : (FTypeOffsets.empty() ? 0 : FTypeOffsets.front());
    }
    if (utc < FTransitions.front()) {
        return FTypeOffsets.front();
    }
    // Where there is no rule, the search below finds the last transition, whose type then holds on
    // without end.
    if (utc >= FTransitions.back() && FRule) {
        return FRule->offsetAt(utc);
    }
    // A moment equal to a transition already belongs to it: with transitions at 100 and 200, 100
    // finds the second entry and steps back to the first. The early return above guarantees there
    // is an entry to step back to.
    const auto after = std::upper_bound(FTransitions.begin(), FTransitions.end(), utc);
    return FTypeOffsets[FTransitionTypes[static_cast<std::size_t>(after - FTransitions.begin()) -
                                         1]];
}

std::int64_t ZoneRules::leapCorrection(std::int64_t utc) const {
    const auto after =
        std::upper_bound(FLeaps.begin(), FLeaps.end(), utc,
                         [](std::int64_t t, const Leap& leap) { return t < leap.at; });
    // The last entry at or before the moment applies as it stands, with no summing of earlier
    // ones; before the first entry the correction is 0.
    return after == FLeaps.begin() ? 0 : std::prev(after)->correction;
}

LocalTime ZoneRules::localTime(system_clock::time_point when) const {
    // Rounds down also before 1970, so half a second before the epoch is second -1.
    const std::int64_t utc = floor<seconds>(when).time_since_epoch().count();
    // Shifting the count first lets the calendar types below split it as if it were UTC: 0 with an
    // offset of 32400 reads as 09:00 on 1 January 1970.
    const sys_seconds local{seconds{utc + offsetAt(utc) - leapCorrection(utc)}};
    const sys_days day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{local - day};
    // Weekdays run from 1 for Sunday to 7 for Saturday, one above the library's encoding.
    return LocalTime{
        .year = int(date.year()),
        .month = static_cast<int>(unsigned(date.month())),
        .day = static_cast<int>(unsigned(date.day())),
        .hour = static_cast<int>(time.hours().count()),
        .minute = static_cast<int>(time.minutes().count()),
        .second = static_cast<int>(time.seconds().count()),
        .dayOfWeek = static_cast<int>(weekday{day}.c_encoding()) + 1,
    };
}
