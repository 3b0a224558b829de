// SPDX-License-Identifier: MIT
#pragma once
// The text domain of a project and the names of the files that belong to it. Every command that
// reads or writes a domain's files (extraction, merge, compile, copy, deploy, embed, statistics,
// editing, wordmill-cli) takes the names from here, so a domain such as "my.app" is never cut at
// its dot and never turns into another domain's file.
#include <QString>

// The domain every project has when no other one is chosen.
QString DefaultDomainName();

// A name that may stand for a text domain: not empty, no folder part, no NUL, and not "ignore" in
// any letter case, whose template would overwrite the ignore list ignore.po.
bool IsUsableDomainName(const QString& domain);

// Domain when it is usable, else the default domain: what the extraction writes, the other
// commands use.
QString UsableDomainName(const QString& domain);

// The name of Domain's file with the extension Ext ("po", "mo", "pox", "~po", "ini"): Domain, a
// dot and Ext, whatever dots Domain holds itself.
QString DomainFileName(const QString& domain, const QString& ext);
