#include "platform/common/Http.h"

#include "platform/common/WebAddress.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {
constexpr const char* refusedProperty = "quillmereRefusedRedirect";

// Made on first use and owned by the application, so it goes before Qt does.
QNetworkAccessManager& network() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

Http::Answer answerOf(QNetworkReply* reply, bool refused) {
    if (refused) return {Http::Answer::Kind::refusedRedirect, 0, QStringLiteral("Refused redirect")};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) return {Http::Answer::Kind::status, status.toInt(), {}};
    if (reply->error() != QNetworkReply::NoError)
        return {Http::Answer::Kind::transportFailure, 0, reply->errorString()};
    return {Http::Answer::Kind::notHttp, 0, {}};
}
} // namespace

void Http::guardRedirects(QNetworkReply* reply) {
    // Asked of every reply whose request uses the user-verified redirect policy.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (WebAddress::isSecureOrLoopback(target)) {
            emit reply->redirectAllowed();
            return;
        }
        reply->setProperty(refusedProperty, true);
        reply->abort();
    });
}

void Http::postJson(const QUrl& url, const QByteArray& body, const Headers& extraHeaders, int timeoutMs,
                    std::function<void(const Answer&)> done) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto& [name, value] : extraHeaders)
        request.setRawHeader(name, value);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network().post(request, body);
    guardRedirects(reply);
    // The body is read and dropped as it comes, so a long answer costs no memory.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply] { reply->skip(reply->bytesAvailable()); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        reply->deleteLater();
        done(answerOf(reply, reply->property(refusedProperty).toBool()));
    });
}
