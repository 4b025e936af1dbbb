/*
 * Creates requests under either ownership rule and stores their body.
 */
#include "engine/core/HttpRequest.h"

namespace eng {

HttpRequest* HttpRequest::create() { return createAutoreleased<HttpRequest>(); }

HttpRequest* HttpRequest::createOwned() { return new HttpRequest(); }

// Copies the bytes; null or zero size clears an earlier body.
void HttpRequest::setRequestData(const char* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        m_data.clear();
        return;
    }
    m_data.assign(data, data + size);
}

}  // namespace eng
