// SPDX-License-Identifier: MIT
#pragma once
// Environment variables set for one scope and put back afterwards, so that a test that needs a
// language, a home or a settings folder of its own never depends on (or touches) the caller's.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace testsupport {

class TScopedEnv {
public:
    TScopedEnv() = default;
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;
    ~TScopedEnv() {
        for (qsizetype i = saved_.size() - 1; i >= 0; --i) {
            if (saved_[i].wasSet)
                qputenv(saved_[i].name, saved_[i].value);
            else
                qunsetenv(saved_[i].name);
        }
    }

    // Sets Name to Value (a null Value unsets it) until the scope ends.
    TScopedEnv& Set(const char* name, const QByteArray& value) {
        saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
        return *this;
    }

    // The user's language as the tests assume it: C, and nothing else that names a language.
    TScopedEnv& CLocale() {
        return Set("LANG", "C.UTF-8")
            .Set("LANGUAGE", QByteArray())
            .Set("LC_ALL", QByteArray())
            .Set("LC_MESSAGES", QByteArray());
    }

private:
    struct TSaved {
        const char* name;
        bool wasSet;
        QByteArray value;
    };
    QList<TSaved> saved_;
};

}  // namespace testsupport
