#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Ref;

/// Named broadcasts between loosely linked objects. All calls come from the
/// main thread. Observers may be added and removed while a post is running:
/// one removed during a post is not called later in that post, one added
/// during a post is first called by the next post.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    /// `target` only identifies the registration (it is never dereferenced).
    /// A target may observe a name more than once; each registration is called.
    void addObserver(const void* target, const std::string& name, Callback callback);
    /// Removes every registration of `target` for `name`.
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    /// Calls the observers of `name` in registration order; `object` may be null
    /// and is only valid during the call.
    void postNotification(const std::string& name, Ref* object = nullptr);

    [[nodiscard]] bool hasObserver(const void* target, const std::string& name) const;
    [[nodiscard]] std::size_t observerCount() const;
    /// Forgets every registration (tests start from an empty centre).
    void reset();

private:
    NotificationCenter() = default;

    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool removed;
    };

    void compactIfIdle();

    std::vector<Observer> m_observers;
    int m_postDepth = 0;
};

}  // namespace eng
