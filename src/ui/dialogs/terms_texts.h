#pragma once
// The wording of the two agreements the terminal asks for.

#include <QString>
#include <QStringList>

namespace tiller::TermsTexts {

// The general terms of use (English), one paragraph per entry.
const QStringList& generalTerms();
// The automatic-ordering terms (Indonesian): the opening sentence, then the four statements.
const QStringList& automaticOrderingTerms();

inline const QString kAgreementLine =
    QStringLiteral("Saya telah membaca dan menyetujui Syarat & Ketentuan yang diatur dalam halaman ini");
inline const QString kLoginAgreement = QStringLiteral("I agree with terms and Conditions");

}  // namespace tiller::TermsTexts
