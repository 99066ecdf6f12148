#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Process-wide, synchronous notifications by name, used on the main thread only.
// An observation lasts as long as its token is held.
class NotificationCenter {
public:
    using Handler = std::function<void()>;

    class Token {
    public:
        Token() = default;
        Token(Token&&) noexcept = default;
        Token& operator=(Token&&) noexcept = default;
        ~Token();
        explicit operator bool() const { return entry != nullptr; }

    private:
        friend class NotificationCenter;
        struct Entry;
        explicit Token(std::shared_ptr<Entry> entry)
            : entry(std::move(entry)) {}
        std::shared_ptr<Entry> entry;
    };

    static NotificationCenter& defaultCenter();

    // With an object, only postings that carry that very object are delivered.
    [[nodiscard]] Token observe(const QString& name, Handler handler, const void* object = nullptr);
    void post(const QString& name, const void* object = nullptr);

private:
    std::vector<std::weak_ptr<Token::Entry>> observers;
};
