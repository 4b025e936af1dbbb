#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/HttpResponse.h"
#include "engine/core/Ref.h"

namespace eng {

/// A description of an HTTP request. Nothing in this system sends one; the
/// object only carries what a sender would need.
class HttpRequest : public Ref {
public:
    enum class Type { Get, Post, Put, Delete, Unknown };
    using ResponseCallback = std::function<void(HttpRequest* request, const HttpResponse& response)>;

    /// Autoreleased; whoever prepares it for a sender keeps it in a `RefPtr`.
    static HttpRequest* create();
    /// Not autoreleased: the caller holds the one reference and releases it
    /// once the request is done with, as a sender takes over a new request.
    static HttpRequest* createOwned();

    bool init() { return true; }

    void setRequestType(Type type) { m_type = type; }
    [[nodiscard]] Type getRequestType() const { return m_type; }
    void setUrl(const std::string& url) { m_url = url; }
    [[nodiscard]] const std::string& getUrl() const { return m_url; }
    void setRequestData(const char* data, std::size_t size);
    [[nodiscard]] const std::vector<char>& getRequestData() const { return m_data; }
    void setHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }
    [[nodiscard]] const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setTag(const std::string& tag) { m_tag = tag; }
    [[nodiscard]] const std::string& getTag() const { return m_tag; }
    void setResponseCallback(ResponseCallback callback) { m_callback = std::move(callback); }
    [[nodiscard]] const ResponseCallback& getResponseCallback() const { return m_callback; }

private:
    Type m_type = Type::Unknown;
    std::string m_url;
    std::vector<char> m_data;
    std::vector<std::string> m_headers;
    std::string m_tag;
    ResponseCallback m_callback;
};

}  // namespace eng
