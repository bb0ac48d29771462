// The box that asks for a proxy's user name and password when the proxy wants them, over the main
// window, as browsers ask. What the user types stays in memory for the run: it is never written
// anywhere, and the password is never shown.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "net/proxy/proxy_login.h"

class QLineEdit;
class QDialogButtonBox;

namespace widgets {

class TProxyLoginBox : public QDialog {
  Q_OBJECT

 public:
  // Asks for the credentials of the proxy at `proxyAddress` for the sign-in `scheme` ("Basic",
  // "Digest", "NTLM"), which refused the last ones when `refused`.
  TProxyLoginBox(const QString& proxyAddress, const QString& scheme, bool refused,
                 QWidget* parent = nullptr);

  QLineEdit* User;
  QLineEdit* Password;  // masked
  QDialogButtonBox* Buttons;
};

// Asks the user through the box, modally for the whole application: the client's way to ask for
// proxy credentials.
std::unique_ptr<net::TProxyLogin> MakeProxyLoginPrompt();

}  // namespace widgets
