#include "platform/common/Http.h"

#include "platform/common/WebAddress.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

namespace {
// Enough for any service we talk to; a loop ends here.
constexpr int maximumRedirects = 10;

// Made on first use.
QNetworkAccessManager& sharedNetwork() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = Http::newNetwork();
    return *manager;
}

bool carriesCredentials(const Http::Request& request) {
    if (!request.url.userInfo().isEmpty()) return true;
    return std::any_of(request.headers.cbegin(), request.headers.cend(), [](const auto& header) {
        return header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
    });
}

int defaultPort(const QUrl& url) {
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// One request and the redirects it follows. Redirects are followed here, one new request per hop, rather
// than by Qt: Qt 6.4 loses the answer after its second hop on a kept-alive connection.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    Exchange(Http::Request request, std::function<void(const Http::Answer&)> done,
             QNetworkAccessManager& network)
        : request(std::move(request))
        , done(std::move(done))
        , network(&network) {}

    void start(const QUrl& url) {
        QNetworkRequest outgoing(url);
        for (const auto& [name, value] : request.headers)
            outgoing.setRawHeader(name, value);
        outgoing.setTransferTimeout(int(request.idleTimeout.count()));
        outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        if (request.jsonBody.isNull()) {
            reply = network->get(outgoing);
        } else {
            outgoing.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            reply = network->post(outgoing, request.jsonBody);
        }
        limitReadAhead();
        body.clear();
        received = 0;
        const auto self = shared_from_this();
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [self] { self->checkDeclaredLength(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [self] { self->readAvailable(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [self] { self->finished(); });
    }

    // Qt passes the limit on to its reading thread only when it is told after the request has started there,
    // and a POST starts from the event loop after post() has returned: told once now, for a GET, and once
    // more from the event loop, for a POST. Told before, Qt reads an endless answer into memory as fast as
    // it comes while the main thread is busy.
    void limitReadAhead() {
        reply->setReadBufferSize(Http::readAheadBytes);
        QTimer::singleShot(0, reply, [reply = reply] { reply->setReadBufferSize(Http::readAheadBytes); });
    }

    void startDeadline() {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [this] {
            refuse(Http::Answer::Kind::deadlinePassed, QStringLiteral("No complete answer within %1 seconds")
                                                           .arg(request.deadline.count() / 1000.0));
        });
        deadline.start(request.deadline);
    }

private:
    void refuse(Http::Answer::Kind kind, const QString& why, const QUrl& target = {}) {
        if (!refusal) refusal = Http::Answer{kind, 0, why, {}, target};
        // Aborting a reply that has finished makes Qt complain; it has nothing left to stop then.
        if (reply && reply->isRunning()) reply->abort();
    }

    void readAvailable() {
        if (refusal) return;
        const qint64 available = reply->bytesAvailable();
        received += available;
        if (received > request.maximumAnswerBytes) return refuse(Http::Answer::Kind::tooLarge, tooLarge());
        if (request.keepBody)
            body += reply->read(available);
        else
            reply->skip(available);
    }

    int status() const { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    void checkDeclaredLength() {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((status() < 300 || status() >= 400) && length.isValid() &&
            length.toLongLong() > request.maximumAnswerBytes)
            refuse(Http::Answer::Kind::tooLarge, tooLarge());
    }

    // The next hop, when the answer is a redirect that may be followed; the refusal when it may not.
    std::optional<QUrl> redirectTarget() {
        const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (refusal || !location.isValid() || status() < 300 || status() >= 400) return std::nullopt;
        const QUrl target = reply->url().resolved(location.toUrl());
        if (++redirects > maximumRedirects)
            refuse(Http::Answer::Kind::refusedRedirect, QStringLiteral("Too many redirects"), target);
        else if (!Http::mayFollow(request, status(), target))
            refuse(Http::Answer::Kind::refusedRedirect,
                   QStringLiteral("Refused redirect (%1) to %2").arg(status()).arg(target.toDisplayString()),
                   target);
        return refusal ? std::nullopt : std::optional(target);
    }

    void finished() {
        reply->deleteLater();
        // What is left past the last readyRead counts too.
        readAvailable();
        if (const auto target = redirectTarget()) return start(*target);
        deadline.stop();
        if (done) std::exchange(done, {})(answer());
    }

    Http::Answer answer() {
        if (refusal) return *refusal;
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid()) return {Http::Answer::Kind::status, code.toInt(), {}, std::move(body), {}};
        if (reply->error() != QNetworkReply::NoError)
            return {Http::Answer::Kind::transportFailure, 0, reply->errorString(), {}, {}};
        return {Http::Answer::Kind::notHttp, 0, {}, {}, {}};
    }

    QString tooLarge() const {
        return QStringLiteral("The answer is larger than %1 bytes").arg(request.maximumAnswerBytes);
    }

    const Http::Request request;
    std::function<void(const Http::Answer&)> done;
    QPointer<QNetworkAccessManager> network;
    QPointer<QNetworkReply> reply;
    QTimer deadline;
    QByteArray body;
    qint64 received = 0;
    int redirects = 0;
    std::optional<Http::Answer> refusal;
};
} // namespace

QNetworkAccessManager* Http::newNetwork() {
    QCoreApplication* application = QCoreApplication::instance();
    auto* manager = new QNetworkAccessManager(application);
    if (application)
        QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                         [manager = QPointer(manager)] { delete manager.data(); });
    return manager;
}

bool Http::mayFollow(const Request& request, int status, const QUrl& target) {
    if (!WebAddress::isSecureOrLoopback(target)) return false;
    if (carriesCredentials(request) && !sameOrigin(request.url, target)) return false;
    // A POST answered so would have to be repeated as a GET without its body.
    const bool dropsBody = status == 301 || status == 302 || status == 303;
    return request.jsonBody.isNull() || !dropsBody;
}

void Http::send(const Request& request, std::function<void(const Answer&)> done,
                QNetworkAccessManager* network) {
    const auto exchange =
        std::make_shared<Exchange>(request, std::move(done), network ? *network : sharedNetwork());
    exchange->startDeadline();
    exchange->start(request.url);
}

void Http::postJson(const QUrl& url, const QByteArray& body, const Headers& extraHeaders,
                    std::chrono::milliseconds timeout, std::function<void(const Answer&)> done) {
    Request request;
    request.url = url;
    request.jsonBody = body.isNull() ? QByteArray("") : body;
    request.headers = extraHeaders;
    request.idleTimeout = request.deadline = timeout;
    send(request, std::move(done));
}
