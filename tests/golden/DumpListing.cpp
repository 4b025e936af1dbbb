/*
 * Turns the JSON text of a dump into a flat list of paths and values. Reader first parses the
 * whole text into a tree of Value, so a broken dump yields no fields at all. The tree is then
 * walked from its top-level members: "scene" goes through listNode, everything else through
 * listValue, and both append to one list in the dump's order. Digests are taken over the compact
 * text, so spacing in the dump does not affect them, but the spelling of a number does.
 */
#include "golden/DumpListing.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

namespace golden {

namespace {

// Declared ahead because Value and Member contain each other; Value can hold Members only through
// a vector, which accepts a type that is still incomplete.
struct Member;

/// A JSON value as the dump spelt it: scalars keep their text verbatim.
struct Value {
    enum class Kind { Scalar, Array, Object };
    Kind kind = Kind::Scalar;
    // Set only for unquoted scalars other than true, false and null, so the string "12" is not a
    // number.
    bool isNumber = false;
    // For scalars only; a string keeps its quotes and escapes.
    std::string text;
    std::vector<Member> members;
    std::vector<Value> elements;
};

struct Member {
    std::string key;
    Value value;
};

/// Reads one JSON text. The dumps are the runner's own output, so this only
/// needs to be strict enough to notice a truncated or garbled file.
class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    // Succeeds only if nothing but white space follows the value, so {"game": 1} trailing is
    // refused although its object is complete.
    std::optional<Value> document() {
        std::optional<Value> value = read(0);
        skipSpace();
        if (!value || m_at != m_text.size()) return std::nullopt;
        return value;
    }

    // Where reading stopped; after a failure it gives the place for the error message.
    [[nodiscard]] std::size_t offset() const { return m_at; }

private:
    // Bounds the recursion of read, so that deeply nested input fails instead of exhausting the
    // stack. The outermost value has depth 0.
    static constexpr int kDeepestNesting = 500;

    void skipSpace() {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    // Skips white space even when `c` is not there, but steps past `c` only on a match, so a
    // caller can try one character and then another.
    bool take(char c) {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // Returns the string with both quotes and its escapes undecoded. A backslash takes the next
    // character with it, so the \" in "a\"b" does not end the string.
    std::optional<std::string> string() {
        skipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != '"') return std::nullopt;
        const std::size_t start = m_at++;
        while (m_at < m_text.size() && m_text[m_at] != '"') m_at += m_text[m_at] == '\\' ? 2 : 1;
        // An escape at the very end can carry the position one past the size, hence >= and not ==.
        if (m_at >= m_text.size()) return std::nullopt;
        ++m_at;
        return m_text.substr(start, m_at - start);
    }

    // Reads the value at the current position and leaves the position just behind it. A failure at
    // any depth is passed straight up, so no partly read value gets out.
    std::optional<Value> read(int depth) {
        if (depth > kDeepestNesting) return std::nullopt;
        skipSpace();
        if (m_at >= m_text.size()) return std::nullopt;
        Value value;
        const char c = m_text[m_at];
        if (c == '{') {
            ++m_at;
            value.kind = Value::Kind::Object;
            // The loop below demands a member after the brace and after each comma, so an empty
            // object must be caught first; {"a": 1,} is refused.
            if (take('}')) return value;
            do {
                std::optional<std::string> key = string();
                if (!key || !take(':')) return std::nullopt;
                std::optional<Value> member = read(depth + 1);
                if (!member) return std::nullopt;
                // The key without its quotes: the dump's keys are plain words.
                value.members.push_back({key->substr(1, key->size() - 2), std::move(*member)});
            } while (take(','));
            if (!take('}')) return std::nullopt;
            return value;
        }
        if (c == '[') {
            ++m_at;
            value.kind = Value::Kind::Array;
            if (take(']')) return value;
            do {
                std::optional<Value> element = read(depth + 1);
                if (!element) return std::nullopt;
                value.elements.push_back(std::move(*element));
            } while (take(','));
            if (!take(']')) return std::nullopt;
            return value;
        }
        if (c == '"') {
            std::optional<std::string> text = string();
            if (!text) return std::nullopt;
            value.text = std::move(*text);
            return value;
        }
        // What is left is a number, true, false or null. The scan stops at the first character
        // that none of them uses; if that is the very first one, as with the ] in [1,], the text
        // stays empty and the read fails.
        const std::size_t start = m_at;
        while (m_at < m_text.size() &&
               std::string_view("+-.0123456789eEtruefalsn").find(m_text[m_at]) != std::string_view::npos)
            ++m_at;
        value.text = m_text.substr(start, m_at - start);
        if (value.text.empty()) return std::nullopt;
        value.isNumber = value.text != "true" && value.text != "false" && value.text != "null";
        return value;
    }

    // A reference, so the text must outlive the Reader.
    const std::string& m_text;
    std::size_t m_at = 0;
};

/// The compact text of `value`, members in the dump's order.
void appendCompact(const Value& value, std::string& out) {
    switch (value.kind) {
        case Value::Kind::Scalar:
            out += value.text;
            return;
        case Value::Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < value.elements.size(); ++i) {
                if (i > 0) out += ',';
                appendCompact(value.elements[i], out);
            }
            out += ']';
            return;
        case Value::Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < value.members.size(); ++i) {
                if (i > 0) out += ',';
                // Puts back the quotes that read cut off; escapes in the key were never decoded,
                // so its spelling is the dump's.
                out += '"' + value.members[i].key + "\":";
                appendCompact(value.members[i].value, out);
            }
            out += '}';
            return;
    }
}

/// 64-bit FNV-1a: enough to tell a changed subtree from an unchanged one, and
/// the same on every platform.
std::string digest(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // Whether plain char is signed depends on the platform; without the cast a byte above 127
        // could be sign-extended and alter the upper bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating zero; the format pads with zeros, so each digest has
    // the same width.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// A point is a bare number or a flat array of numbers of any length, even none: 3 and [1.5, 2] are
// points, ["a"] and [[1, 2]] are not.
bool isPoint(const Value& value) {
    if (value.kind == Value::Kind::Scalar) return value.isNumber;
    if (value.kind != Value::Kind::Array) return false;
    for (const Value& e : value.elements) {
        if (e.kind != Value::Kind::Scalar || !e.isNumber) return false;
    }
    return true;
}

// Nine numbers make a long run, eight do not. A single string, object or nested array of points
// among the elements makes the whole array be listed element by element.
bool isLongRun(const Value& array) {
    if (array.elements.size() <= DumpListing::kLongestListedRun) return false;
    for (const Value& e : array.elements) {
        if (!isPoint(e)) return false;
    }
    return true;
}

// Gives "#10 " and a digest for a count of 10. The caller says what is counted: the elements of a
// run, or the nodes of a scene subtree.
std::string folded(const Value& value, std::size_t count) {
    std::string text;
    appendCompact(value, text);
    return "#" + std::to_string(count) + " " + digest(text);
}

// Goes down to the scalars and extends the path on the way: x in player under "game" becomes
// game.player.x, and the first element of an array adds [0]. Empty arrays and objects get a field
// of their own, or they would look the same as absent ones.
void listValue(const Value& value, const std::string& path, std::vector<DumpField>& out) {
    switch (value.kind) {
        case Value::Kind::Scalar:
            out.push_back({path, value.text});
            return;
        case Value::Kind::Array:
            if (value.elements.empty()) {
                out.push_back({path, "[]"});
            } else if (isLongRun(value)) {
                out.push_back({path, folded(value, value.elements.size())});
            } else {
                for (std::size_t i = 0; i < value.elements.size(); ++i)
                    listValue(value.elements[i], path + "[" + std::to_string(i) + "]", out);
            }
            return;
        case Value::Kind::Object:
            if (value.members.empty()) out.push_back({path, "{}"});
            for (const Member& member : value.members) listValue(member.value, path + "." + member.key, out);
            return;
    }
}

// Finds the first member of that name, or null if there is none; arrays and scalars have no
// members and so give null. The pointer leads into `object` and lasts only as long as it does.
const Value* member(const Value& object, const std::string& key) {
    for (const Member& m : object.members) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

// Counts the node itself and all its descendants, so a node without children counts 1.
std::size_t countNodes(const Value& node) {
    std::size_t count = 1;
    if (const Value* children = member(node, "children")) {
        for (const Value& child : children->elements) count += countNodes(child);
    }
    return count;
}

// The scene's root has depth 0, so its great-grandchildren, at depth 3, are the ones folded with
// their subtrees. A node that is not an object is folded at any depth.
void listNode(const Value& node, const std::string& path, int depth, std::vector<DumpField>& out) {
    if (node.kind != Value::Kind::Object || depth == DumpListing::kDeepestListedNode) {
        out.push_back({path, folded(node, countNodes(node))});
        return;
    }
    // The digest is taken from a copy without its children, so a change in a child shows in the
    // child's field and leaves the parent's alone.
    Value own = node;
    std::erase_if(own.members, [](const Member& m) { return m.key == "children"; });
    std::string text;
    appendCompact(own, text);
    out.push_back({path, digest(text)});
    const Value* children = member(node, "children");
    if (!children) return;
    for (std::size_t i = 0; i < children->elements.size(); ++i) {
        const Value& child = children->elements[i];
        const Value* type = member(child, "type");
        // The type's text still has its quotes, which are cut here. The index added below counts
        // siblings of every type, so a HomeGui after one GameNode is HomeGui[1].
        const std::string name =
            type && type->text.size() >= 2 ? type->text.substr(1, type->text.size() - 2) : "node";
        listNode(child, path + "." + name + "[" + std::to_string(i) + "]", depth + 1, out);
    }
}

}  // namespace

// `error` is written only on failure and not cleared on success, so pass it in empty. It is also
// what tells a refused text from the object {}, which lists no fields either.
std::vector<DumpField> DumpListing::of(const std::string& text, std::string& error) {
    Reader reader(text);
    const std::optional<Value> dump = reader.document();
    if (!dump || dump->kind != Value::Kind::Object) {
        error = "not a JSON object (stopped at byte " + std::to_string(reader.offset()) + ")";
        return {};
    }
    std::vector<DumpField> fields;
    for (const Member& m : dump->members) {
        if (m.key == "scene") {
            listNode(m.value, m.key, 0, fields);
        } else {
            listValue(m.value, m.key, fields);
        }
    }
    return fields;
}

}  // namespace golden
