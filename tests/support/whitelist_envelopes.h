#pragma once

// The whitelist envelopes that tests/data/whitelist/make_envelopes.mjs sealed with Node's
// AES-256-GCM, read from the committed envelopes.json.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/json_text.h"

namespace tamrel::test {

struct WhitelistEnvelopeCase {
    Json envelope;
    QByteArray plaintext;
    // Present for the payloads that decrypt: the folded lists as Node sorted them, and how many
    // rules Node found without a usable value.
    std::optional<QStringList> expectedEntries;
    std::optional<QStringList> expectedSuffixRules;
    qsizetype expectedDropped = 0;
};

class WhitelistEnvelopes {
public:
    static const WhitelistEnvelopes& load() {
        static const WhitelistEnvelopes data;
        return data;
    }

    const QString& sharedKey() const { return sharedKey_; }

    // Throws std::out_of_range for a name the file does not have.
    const WhitelistEnvelopeCase& at(const std::string& name) const { return cases_.at(name); }

private:
    WhitelistEnvelopes() {
        QFile file(QStringLiteral(TAMREL_TEST_DATA_DIR "/whitelist/envelopes.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot read " + file.fileName().toStdString());
        }
        const Json data = Json::parse(file.readAll().toStdString());
        sharedKey_ = QString::fromStdString(data.at("shared_key").get<std::string>());
        for (const Json& entry : data.at("cases")) {
            WhitelistEnvelopeCase c;
            c.envelope = entry.at("envelope");
            c.plaintext = QByteArray::fromBase64(
                QByteArray::fromStdString(entry.at("plaintext_base64").get<std::string>()));
            if (entry.contains("expected_entries")) {
                c.expectedEntries = texts(entry.at("expected_entries"));
                c.expectedSuffixRules = texts(entry.at("expected_suffix_rules"));
                c.expectedDropped = entry.at("expected_dropped").get<qsizetype>();
            }
            cases_.emplace(entry.at("name").get<std::string>(), std::move(c));
        }
    }

    static QStringList texts(const Json& array) {
        QStringList list;
        for (const Json& value : array) {
            list.append(QString::fromStdString(value.get<std::string>()));
        }
        return list;
    }

    QString sharedKey_;
    std::map<std::string, WhitelistEnvelopeCase> cases_;
};

}  // namespace tamrel::test
