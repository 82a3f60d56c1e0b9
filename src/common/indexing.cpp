/*
 * Makes text keys that sort between two others by plain string comparison, so an item can be
 * placed without renumbering its neighbours. A key is an integer part, whose head letter fixes its
 * length, and an optional base-62 fraction. keyBetween validates its bounds, then steps the
 * integer part where that fits or has midpoint extend the fraction. Input that breaks the format
 * or the order raises an AppError.
 */
#include "common/indexing.h"

#include <string>

#include "errors/errors.h"

namespace vantrel {

namespace {

// Listed in ascending ASCII order, so comparing keys as strings agrees with comparing their
// digits; another order would break the sorting.
const std::string kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Refused as a whole key because no key could sort below it; followed by a fraction it is
// accepted.
const std::string kSmallestInteger = "A" + std::string(26, '0');

[[noreturn]] void fail(const std::string& message) { throw AppError(QString::fromStdString(message)); }

int digitIndex(char c) { return int(kDigits.find(c)); }

// The length includes the head: 'a' gives 97 - 95 = 2 and 'z' 27, 'Z' gives 92 - 90 = 2 and 'A'
// 27. Lengths grow away from the Z/a border, so longer parts sort further out on either side.
int integerLength(char head) {
    if (head >= 'a' && head <= 'z') return head - 95;
    if (head >= 'A' && head <= 'Z') return 92 - head;
    fail(std::string("Invalid order key head: ") + head);
}

std::string integerPart(const std::string& key) {
    if (key.empty()) fail("Invalid order key head: ");
    const int length = integerLength(key[0]);
    if (length > int(key.size())) fail("Invalid order key: " + key);
    return key.substr(0, std::size_t(length));
}

void validateOrderKey(const std::string& key) {
    if (key == kSmallestInteger) fail("Invalid order key: " + key);
    const std::string i = integerPart(key);
    const std::string fraction = key.substr(i.size());
    // A trailing zero would leave no room: no string sorts between "a1" and "a10".
    if (!fraction.empty() && fraction.back() == '0') fail("Invalid order key: " + key);
}

void validateInteger(const std::string& integer) {
    if (int(integer.size()) != integerLength(integer[0])) fail("Invalid integer part of order key: " + integer);
}

// Adds one with carry. When all digits overflow, the head moves on and the length follows it: "az"
// becomes "b00", "Yzz" becomes "Z0", "Zz" becomes "a0". Nothing follows a 'z' head full of 'z'
// digits, hence nullopt.
std::optional<std::string> incrementInteger(const std::string& x) {
    validateInteger(x);
    const char head = x[0];
    std::string digits = x.substr(1);
    bool carry = true;
    for (int i = int(digits.size()) - 1; carry && i >= 0; --i) {
        const int d = digitIndex(digits[std::size_t(i)]) + 1;
        if (d == int(kDigits.size())) {
            digits[std::size_t(i)] = '0';
        } else {
            digits[std::size_t(i)] = kDigits[std::size_t(d)];
            carry = false;
        }
    }
    if (!carry) return std::string(1, head) + digits;
    if (head == 'Z') return std::string("a0");
    if (head == 'z') return std::nullopt;
    const char next = char(head + 1);
    if (next > 'a') digits.push_back('0');
    else digits.pop_back();
    return std::string(1, next) + digits;
}

// The mirror of incrementInteger: "b00" becomes "az", "Z0" becomes "Yzz", "a0" becomes "Zz";
// nullopt below the smallest integer.
std::optional<std::string> decrementInteger(const std::string& x) {
    validateInteger(x);
    const char head = x[0];
    std::string digits = x.substr(1);
    bool borrow = true;
    for (int i = int(digits.size()) - 1; borrow && i >= 0; --i) {
        const int d = digitIndex(digits[std::size_t(i)]) - 1;
        if (d == -1) {
            digits[std::size_t(i)] = 'z';
        } else {
            digits[std::size_t(i)] = kDigits[std::size_t(d)];
            borrow = false;
        }
    }
    if (!borrow) return std::string(1, head) + digits;
    if (head == 'a') return std::string("Zz");
    if (head == 'A') return std::nullopt;
    const char previous = char(head - 1);
    if (previous < 'Z') digits.push_back('z');
    else digits.pop_back();
    return std::string(1, previous) + digits;
}

// Gives a fraction strictly between `a` and `b`, read as digits after a point: an empty `a` is
// zero, an absent `b` is one. The result does not end in '0' either, so it can serve as a bound
// later.
std::string midpoint(const std::string& a, const std::optional<std::string>& b) {
    if (b && a >= *b) fail("Second order key must be greater than the first: " + a + ", " + *b);
    if ((!a.empty() && a.back() == '0') || (b && !b->empty() && b->back() == '0'))
        fail("Trailing zeros are not allowed: " + a + ", " + b.value_or("null"));
    if (b) {
        std::size_t n = 0;
        while (n < b->size() && (n < a.size() ? a[n] : '0') == (*b)[n]) ++n;
        // Shared leading digits are kept, with `a` padded by zeros: "" and "01" share "0", and the
        // rest, "" and "1", gives "0V", so the result is "00V".
        if (n > 0) {
            const std::string restA = n < a.size() ? a.substr(n) : std::string();
            return b->substr(0, n) + midpoint(restA, b->substr(n));
        }
    }
    const int digitA = a.empty() ? 0 : digitIndex(a[0]);
    const int digitB = (b && !b->empty()) ? digitIndex((*b)[0]) : int(kDigits.size());
    if (digitB - digitA > 1) return std::string(1, kDigits[std::size_t((digitA + digitB + 1) / 2)]);
    // With adjacent first digits, the first digit of a longer `b` already lies between: "1" and
    // "25" give "2".
    if (b && b->size() > 1) return b->substr(0, 1);
    // Otherwise the digit of `a` stays and the rest only has to exceed its remainder: "1" and "2"
    // give "1V".
    return std::string(1, kDigits[std::size_t(digitA)]) + midpoint(a.empty() ? std::string() : a.substr(1), std::nullopt);
}

std::string keyBetween(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (a) validateOrderKey(*a);
    if (b) validateOrderKey(*b);
    if (a && b && *a >= *b) fail("Second order key must be greater than the first: " + *a + ", " + *b);
    if (!a) {
        if (!b) return "a0";
        const std::string ib = integerPart(*b);
        const std::string fb = b->substr(ib.size());
        if (ib == kSmallestInteger) return ib + midpoint("", fb);
        // `b` has a fraction, so its bare integer part sorts just before it: "a1V" gives "a1".
        if (ib < *b) return ib;
        if (auto res = decrementInteger(ib)) return *res;
        fail("cannot decrement any more");
    }
    if (!b) {
        const std::string ia = integerPart(*a);
        const std::string fa = a->substr(ia.size());
        // Appending steps the integer, "a0" to "a1", which keeps keys short; the fraction grows
        // only once the integer is exhausted.
        if (auto i = incrementInteger(ia)) return *i;
        return ia + midpoint(fa, std::nullopt);
    }
    const std::string ia = integerPart(*a);
    const std::string fa = a->substr(ia.size());
    const std::string ib = integerPart(*b);
    const std::string fb = b->substr(ib.size());
    if (ia == ib) return ia + midpoint(fa, fb);
    auto i = incrementInteger(ia);
    if (!i) fail("cannot increment any more");
    // "a0" and "a2" give "a1"; between "a0" and "a1" no integer fits, so the result is "a0V".
    if (*i < *b) return *i;
    return ia + midpoint(fa, std::nullopt);
}

std::optional<std::string> toStd(const std::optional<QString>& s) {
    if (!s) return std::nullopt;
    return s->toStdString();
}

}  // namespace

QString Indexing::generateKeyBetween(const std::optional<QString>& a, const std::optional<QString>& b) const {
    return QString::fromStdString(keyBetween(toStd(a), toStd(b)));
}

// Each key is made from the one before, so the list ascends without duplicates: 3 gives "a0",
// "a1", "a2". A count below 1 gives an empty list.
std::vector<QString> Indexing::generateNKeysBetween(int n) const {
    std::vector<QString> keys;
    if (n < 1) return keys;
    std::string current = keyBetween(std::nullopt, std::nullopt);
    keys.push_back(QString::fromStdString(current));
    for (int i = 1; i < n; ++i) {
        current = keyBetween(current, std::nullopt);
        keys.push_back(QString::fromStdString(current));
    }
    return keys;
}

const Indexing& indexing() {
    static const Indexing instance;
    return instance;
}

}  // namespace vantrel
