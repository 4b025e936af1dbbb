#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

/// Mutations that byte-level ones hardly ever make, for text formats: one
/// number of the text replaced by a value at the edge of what readers convert
/// (a spacing of 1e-9, a colour of 1e300, an int plus one); and, for JSON, one
/// value replaced by a value of another kind (an object where a string was)
/// or a run of opening brackets deeper than a reader may recurse. A target
/// opts in with ARENA_FUZZ_MUTATE_AT_EDGES (at the end of this header).
namespace fuzz {

inline constexpr std::string_view kEdgeNumbers[] = {"0",
                                                    "-0",
                                                    "-1",
                                                    "1e-9",
                                                    "1e-300",
                                                    "0.0001",
                                                    "1e300",
                                                    "-1e300",
                                                    "1e19",
                                                    "-1e19",
                                                    "255",
                                                    "256",
                                                    "-256",
                                                    "65536",
                                                    "1e6",
                                                    "0.5",
                                                    "32767",
                                                    "32768",
                                                    "65535",
                                                    "1024",
                                                    "2147483647",
                                                    "2147483648",
                                                    "-2147483648",
                                                    "-2147483649",
                                                    "4294967295",
                                                    "4294967296",
                                                    "9223372036854775807",
                                                    "18446744073709551616"};

/// Where the numbers of `text` are, as [begin, end) pairs: runs of number
/// characters that start with a digit or a minus sign outside double quotes.
inline std::vector<std::pair<std::size_t, std::size_t>> numbersOf(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> numbers;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if ((c >= '0' && c <= '9') || c == '-') {
            std::size_t end = i + 1;
            while (end < text.size() && std::strchr("0123456789.eE+-", text[end]) != nullptr) ++end;
            numbers.emplace_back(i, end);
            i = end - 1;
        }
    }
    return numbers;
}

inline constexpr std::string_view kOtherKinds[] = {"0",    "\"\"", "[]",  "{}",
                                                   "null", "true", "[0]", "{\"\":0}"};

/// Where the values of a JSON text are (not the member names), as [begin,
/// end) pairs; damaged text gives what can be told of it.
inline std::vector<std::pair<std::size_t, std::size_t>> valuesOf(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> values;
    std::vector<std::pair<char, std::size_t>> open;  // bracket and where it began
    bool expectValue = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = end < text.size() ? end + 1 : text.size();
            if (expectValue) values.emplace_back(i, end);
            expectValue = false;
            i = end - 1;
        } else if (c == '{' || c == '[') {
            open.emplace_back(c, i);
            expectValue = c == '[';
        } else if (c == '}' || c == ']') {
            if (!open.empty()) {
                values.emplace_back(open.back().second, i + 1);
                open.pop_back();
            }
            expectValue = false;
        } else if (c == ':') {
            expectValue = true;
        } else if (c == ',') {
            expectValue = !open.empty() && open.back().first == '[';
        } else {
            std::size_t end = i + 1;
            while (end < text.size() && std::strchr(",:]} \t\r\n", text[end]) == nullptr) ++end;
            if (expectValue) values.emplace_back(i, end);
            expectValue = false;
            i = end - 1;
        }
    }
    return values;
}

/// Replaces [begin, end) of the input with `with`; the new size, or 0 when it
/// would not fit.
inline std::size_t splice(std::uint8_t* data, std::size_t size, std::size_t maxSize, std::size_t begin,
                          std::size_t end, std::string_view with) {
    const std::size_t newSize = size - (end - begin) + with.size();
    if (newSize > maxSize) return 0;
    std::memmove(data + begin + with.size(), data + end, size - end);
    std::memcpy(data + begin, with.data(), with.size());
    return newSize;
}

/// `json`: the input is JSON (or holds some), so kinds and nesting apply.
inline std::size_t mutateAtEdges(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed,
                                 bool json) {
    // Up to seven mutations in sixteen are ours; the rest are libFuzzer's own
    // (dictionary included).
    const unsigned int choice = seed % 16;
    seed /= 16;
    std::size_t newSize = 0;
    if (choice < 3) {
        const auto numbers = numbersOf({reinterpret_cast<const char*>(data), size});
        if (!numbers.empty()) {
            const auto [begin, end] = numbers[seed % numbers.size()];
            newSize = splice(data, size, maxSize, begin, end,
                             kEdgeNumbers[(seed / numbers.size()) % std::size(kEdgeNumbers)]);
        }
    } else if (choice < 6 && json) {
        const auto values = valuesOf({reinterpret_cast<const char*>(data), size});
        if (!values.empty()) {
            const auto [begin, end] = values[seed % values.size()];
            newSize = splice(data, size, maxSize, begin, end,
                             kOtherKinds[(seed / values.size()) % std::size(kOtherKinds)]);
        }
    } else if (choice == 6 && json) {
        // Unclosed brackets are enough: readers give up (or should) as they go down.
        static const std::string brackets(1100, '[');
        const std::size_t depth = 200 + seed % 900;
        const std::size_t at = size == 0 ? 0 : (seed / 900) % (size + 1);
        newSize = splice(data, size, maxSize, at, at, std::string_view(brackets).substr(0, depth));
    }
    return newSize != 0 ? newSize : LLVMFuzzerMutate(data, size, maxSize);
}

}  // namespace fuzz

/// Defines the target's LLVMFuzzerCustomMutator as `fuzz::mutateAtEdges`;
/// `json`: the input is JSON, so values of another kind may replace its values.
#define ARENA_FUZZ_MUTATE_AT_EDGES(json)                                                     \
    extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,     \
                                                   std::size_t maxSize, unsigned int seed) { \
        return fuzz::mutateAtEdges(data, size, maxSize, seed, json);                         \
    }
