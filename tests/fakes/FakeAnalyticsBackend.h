#pragma once

#include "services/AnalyticsBackend.h"

#include <QList>
#include <QSet>
#include <memory>

// An in-memory analytics client: it keeps every call in order, drops records while capture is disabled
// as the real client does, and answers flags from a set the test fills.
class FakeAnalyticsBackend : public AnalyticsBackend {
public:
    struct Record {
        enum class Kind { identify, event } kind;
        QString name; // the distinct id of an identify, the event name of an event
        AnalyticsProperties properties;
        bool operator==(const Record&) const = default;
    };
    // What the test looks at; shared so that it outlives the backend handed to the wrapper.
    struct Log {
        QList<Record> records;
        QList<QString> calls; // every operation by name, in order
        QVariantMap superProperties;
        std::optional<AnalyticsConfiguration> configuration;
        bool capturing = true;
        QSet<QString> flagsOn;
        QString distinctId;
        QList<QString> eventNames() const {
            QList<QString> names;
            for (const Record& record : records)
                if (record.kind == Record::Kind::event) names.append(record.name);
            return names;
        }
    };

    explicit FakeAnalyticsBackend(std::shared_ptr<Log> log = std::make_shared<Log>())
        : log(std::move(log)) {}

    void configure(const AnalyticsConfiguration& configuration) override {
        log->calls.append(QStringLiteral("configure"));
        log->configuration = configuration;
    }
    void disableCapture() override {
        log->calls.append(QStringLiteral("disableCapture"));
        log->capturing = false;
    }
    void enableCapture() override {
        log->calls.append(QStringLiteral("enableCapture"));
        log->capturing = true;
    }
    void registerSuperProperties(const QVariantMap& properties) override {
        log->calls.append(QStringLiteral("registerSuperProperties"));
        log->superProperties.insert(properties);
    }
    void identifyUser(const QString& id, const AnalyticsProperties& person) override {
        log->calls.append(QStringLiteral("identifyUser"));
        log->distinctId = id;
        if (log->capturing) log->records.append({Record::Kind::identify, id, person});
    }
    void captureEvent(const QString& event, const AnalyticsProperties& properties) override {
        log->calls.append(QStringLiteral("captureEvent"));
        if (log->capturing) log->records.append({Record::Kind::event, event, properties});
    }
    QString distinctIdentifier() const override { return log->distinctId; }
    bool isFlagEnabled(const QString& flag) const override { return log->flagsOn.contains(flag); }
    void reloadFlags(std::function<void()> completion) override {
        log->calls.append(QStringLiteral("reloadFlags"));
        if (completion) completion();
    }

    std::shared_ptr<Log> log;
};
