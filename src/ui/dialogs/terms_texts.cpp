/*
 * Holds the wording of two agreements as string lists that are built once and handed out by
 * reference. Each accessor keeps its list in a function-local static, so the first call builds it
 * and later calls return the same object. The order of the entries is the reading order, and one
 * entry is one paragraph, so code that lays the text out has nothing to split.
 */
#include "ui/dialogs/terms_texts.h"

namespace tiller::TermsTexts {

// The reference stays valid until the statics are destroyed at program exit. The list is const, so
// a caller that wants other wording copies it; Qt shares the data of such a copy until one side is
// written to.
const QStringList& generalTerms() {
  // Neighbouring literals inside one QStringLiteral join into a single string, so the space at the
  // end of a source line belongs to the text: without it "clients of " and "the Broker." would
  // read "clients ofthe Broker.". A new paragraph begins only with a new QStringLiteral.
  static const QStringList text = {
      QStringLiteral(
          "This trading terminal and its mobile companion application are provided exclusively for the clients of "
          "the Broker."),
      QStringLiteral(
          "The Client declares that the Client has read, understood and agreed to all terms and conditions of using "
          "Direct Trading Submission (Online Trading), to the regulations of the Indonesia Stock Exchange and of the "
          "Indonesian capital market, and to the securities account opening agreement with the Broker, and that the "
          "Client knows the correct procedures of the applications before making any transaction."),
      QStringLiteral(
          "Orders are entered with the Client's own User ID, Password and PIN Code, which are the Client's sole "
          "responsibility, must be kept confidential and should be changed regularly. The Client is responsible for "
          "making sure that every order entered is correct. Information obtained from the application is for the "
          "Client's personal use only, and any decision taken on the basis of it is the Client's own."),
      QStringLiteral(
          "The Broker is not liable for any event of force majeure, including but not limited to inaccuracies of "
          "data, failures and delays, errors of hardware and software, technical inaccuracies, network delays and "
          "failures, delays in transmission, market conditions, maintenance of infrastructure and suspensions of "
          "market liquidity."),
      QStringLiteral(
          "Market restrictions, volatility, failures of order queues, failures of trading systems and other events "
          "of force majeure may cause losses. The Client releases the Broker, its affiliates, shareholders, "
          "directors and employees from all claims arising from them."),
      QStringLiteral(
          "The Broker may at any time modify, update or discontinue features of the application, or the application "
          "itself, without prior notice, and is not liable for the consequences."),
  };
  return text;
}

// The numbers are typed into the entries themselves: index 0 is the unnumbered opening and index n
// carries statement n. Adding, removing or moving a statement therefore means renumbering the
// others by hand.
const QStringList& automaticOrderingTerms() {
  // Built at first use and not at program start, so it does not depend on the order in which the
  // globals of other files are set up.
  static const QStringList text = {
      QStringLiteral("Dengan menggunakan fasilitas Automatic Ordering pada sistem Online Trading Perusahaan, saya "
                     "dengan sadar dan sejujurnya menyatakan bahwa:"),
      QStringLiteral("1. Saya telah memahami fungsi dan cara penggunaan setiap fitur pada sistem Online Trading, "
                     "termasuk fitur Automated Ordering."),
      QStringLiteral("2. Saya memahami dan menerima segala risiko yang timbul dari penggunaan Automated Ordering, dan "
                     "membebaskan Perusahaan dari segala tanggung jawab atas kerugian yang timbul karenanya."),
      QStringLiteral("3. Saya menyetujui bahwa Perusahaan dapat melakukan intervensi atas order jual dan beli saya "
                     "apabila order tersebut keliru atau berada di luar parameter atau batasan sistem yang ditetapkan "
                     "melalui Automated Ordering, yang dapat (a) melampaui batas transaksi (trading limit) dan/atau "
                     "(b) mengganggu berjalannya sistem perdagangan Bursa maupun sistem perdagangan Perusahaan."),
      QStringLiteral("4. Saya menyetujui dan menjamin tidak akan menggunakan layanan Online Trading, termasuk "
                     "Automatic Ordering, untuk melakukan manipulasi pasar atau perbuatan lain yang melanggar "
                     "hukum."),
  };
  return text;
}

}  // namespace tiller::TermsTexts
