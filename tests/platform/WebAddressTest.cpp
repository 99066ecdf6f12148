#include "platform/common/WebAddress.h"

#include <gtest/gtest.h>

TEST(WebAddress, ServiceAddressesAreSecureOrOnThisMachine) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://feedback.example.org", "https://feedback.example.org/feedback"},
        {"https://feedback.example.org/", "https://feedback.example.org/feedback"},
        {"https://example.org/api", "https://example.org/api/feedback"},
        {"feedback.example.org", "https://feedback.example.org/feedback"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/feedback"},
        {"http://localhost:9", "http://localhost:9/feedback"},
        {"http://[::1]:9", "http://[::1]:9/feedback"},
        {"http://feedback.example.org", ""},
        {"http://127.0.0.1.example.org", ""},
        {"https://user:pass@example.org", ""},
        {"https://example.org/?x=1", ""},
        {"ftp://example.org", ""},
        {"file:///etc", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [base, expected] : cases)
        EXPECT_EQ(WebAddress::serviceURL(base, "/feedback"), QUrl(expected)) << base;
}

// A page to open is written out whole and keeps its query; the rule of the services holds for it too.
TEST(WebAddress, PagesToOpenAreSecureOrOnThisMachine) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.org/help?topic=permissions", "https://example.org/help?topic=permissions"},
        {" https://example.org/privacy ", "https://example.org/privacy"},
        {"http://127.0.0.1:8080/help", "http://127.0.0.1:8080/help"},
        {"http://example.org/help", ""},
        {"example.org/help", ""},
        {"https://user:pass@example.org/", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(WebAddress::pageURL(address), QUrl(expected)) << address;
}
