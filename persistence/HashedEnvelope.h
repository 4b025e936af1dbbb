#pragma once

#include <json/json.h>

#include <string>

/// The text that protects a file against editing: {"data": C, "hash": D},
/// with C the compact JSON text of the content and D the SHA-1 text digest of
/// the integrity key followed by C. Text that is not such an envelope under
/// the key opens as null.
class HashedEnvelope {
public:
    HashedEnvelope() = delete;

    /// The complete file text of the envelope of `value`; "" for a null value
    /// and for one nested too deeply to be read back.
    [[nodiscard]] static std::string make(const Json::Value& value, const std::string& key);
    /// The content of the envelope text `text`, or null when it is not a valid one.
    [[nodiscard]] static Json::Value open(const std::string& text, const std::string& key);
    /// D for the content C (the whole joined text is hashed, however long).
    [[nodiscard]] static std::string digest(const std::string& key, const std::string& content);
    /// 40 uppercase hexadecimal digits of the SHA-1 of `text` up to its first
    /// zero byte; "" if the digest failed.
    [[nodiscard]] static std::string sha1Text(const std::string& text);
};
