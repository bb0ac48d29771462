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
                                            bool refused) override {
    TProxyLoginBox box(QString::fromStdString(proxyAddress), refused, TApplication::MainWindow());
    if (TApplication::ExecModal(box) != QDialog::Accepted) {
      return std::nullopt;
    }
    // Proxies read Basic credentials as UTF-8, as browsers send them.
    net::TProxyCredentials given{box.User->text().toStdString(),
                                 box.Password->text().toStdString()};
    box.Password->clear();
    return given;
  }
};

}  // namespace

TProxyLoginBox::TProxyLoginBox(const QString& proxyAddress, bool refused, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromLatin1(ApplicationTitle));
  setWindowModality(Qt::ApplicationModal);
  auto* question = new QLabel(
      refused ? QStringLiteral("The proxy %1 refused the user name and password. Enter them again.")
                    .arg(proxyAddress)
              : QStringLiteral("The proxy %1 asks for a user name and password.").arg(proxyAddress),
      this);
  question->setTextFormat(Qt::PlainText);
  question->setWordWrap(true);
  User = new QLineEdit(this);
  Password = new QLineEdit(this);
  Password->setEchoMode(QLineEdit::Password);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("User name:"), User);
  fields->addRow(QStringLiteral("Password:"), Password);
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
