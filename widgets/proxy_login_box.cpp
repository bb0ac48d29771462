/*
 * Turns a request for proxy credentials into a modal dialog and its answer back into credentials.
 * Each Ask builds a new box over the main window, waits in ExecModal and copies the two fields out
 * before the box goes. Nothing is remembered between calls, so the caller says through `refused`
 * whether the last credentials failed.
 */
#include "widgets/proxy_login_box.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "widgets/application.h"
#include "widgets/error_box.h"

namespace widgets {

namespace {

class TPrompt final : public net::TProxyLogin {
 public:
  std::optional<net::TProxyCredentials> Ask(const std::string& proxyAddress,
                                            const std::string& scheme, bool refused) override {
    TProxyLoginBox box(QString::fromStdString(proxyAddress), QString::fromStdString(scheme),
                       refused, TApplication::MainWindow());
    // Cancel, Escape and the close button all end here, and the caller gets no credentials. Empty
    // fields confirmed with OK are still an answer and are passed on.
    if (TApplication::ExecModal(box) != QDialog::Accepted) {
      return std::nullopt;
    }
    // Proxies read Basic credentials as UTF-8, as browsers send them.
    net::TProxyCredentials given{box.User->text().toStdString(),
                                 box.Password->text().toStdString()};
    // The field may be emptied only now that `given` holds its own copy.
    box.Password->clear();
    return given;
  }
};

}  // namespace

TProxyLoginBox::TProxyLoginBox(const QString& proxyAddress, const QString& scheme, bool refused,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromLatin1(ApplicationTitle));
  setWindowModality(Qt::ApplicationModal);
  // Passing both values to one arg call fills both places in one pass, so a "%2" inside the
  // address stays as it is and is not replaced by the scheme.
  QString text =
      refused ? QStringLiteral(
                    "The proxy %1 refused the user name and password for %2 sign-in. "
                    "Enter them again.")
                    .arg(proxyAddress, scheme)
              : QStringLiteral("The proxy %1 asks for a user name and password for %2 sign-in.")
                    .arg(proxyAddress, scheme);
  // NTLM names the user's domain with the user.
  const bool withDomain = scheme == QStringLiteral("NTLM");
  if (withDomain) {
    text += QStringLiteral(" Give the user name as DOMAIN\\user or user@domain.");
  }
  auto* question = new QLabel(text, this);
  // The text contains the address and scheme as received; left to detect the format itself, QLabel
  // could take something in them for markup.
  question->setTextFormat(Qt::PlainText);
  question->setWordWrap(true);
  User = new QLineEdit(this);
  if (withDomain) {
    User->setPlaceholderText(QStringLiteral("DOMAIN\\user"));
  }
  Password = new QLineEdit(this);
  Password->setEchoMode(QLineEdit::Password);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("User name:"), User);
  fields->addRow(QStringLiteral("Password:"), Password);
  // Given the dialog as parent, this layout becomes the dialog's own; addLayout then takes over
  // `fields`, which was made without a parent.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(question);
  layout->addLayout(fields);
  layout->addWidget(Buttons);
  User->setFocus();
}

std::unique_ptr<net::TProxyLogin> MakeProxyLoginPrompt() {
  return std::make_unique<TPrompt>();
}

}  // namespace widgets
