#pragma once

#include <string>
#include <vector>

namespace eng {

class HttpRequest;

/// What a sender would hand to a request's callback.
struct HttpResponse {
    HttpRequest* request = nullptr;  // non-owning: valid during the callback
    bool succeeded = false;
    long responseCode = 0;
    std::vector<char> data;
    std::string errorBuffer;
};

}  // namespace eng
