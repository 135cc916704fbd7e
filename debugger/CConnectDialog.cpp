/*
 * Builds the connect dialog. Two radio buttons choose between the local game and an engine behind
 * a relay, and the host, port and token fields are enabled only for the relay choice. The recent
 * list is filled from ReadRecentEngines. Selecting an entry fills the fields through Pick, and
 * double-clicking one accepts the dialog. Choice reads the fields back as an empty choice for the
 * local game, or as "host:port" plus the token as typed.
 */
#include "debugger/CConnectDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace debugger {

CConnectDialog::CConnectDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Connect to Engine");
  local_ = new QRadioButton("The game that ran last on this computer", this);
  relay_ = new QRadioButton("The engine behind a relay:", this);
  host_ = new QLineEdit(this);
  host_->setPlaceholderText("host name or address");
  port_ = new QSpinBox(this);
  port_->setRange(1, 65535);
  port_->setValue(7337);
  token_ = new QLineEdit(this);
  token_->setEchoMode(QLineEdit::Password);
  token_->setPlaceholderText("empty: the relay's token file of this user");
  recent_ = new QListWidget(this);
  recent_->setMaximumHeight(100);
  for (const std::string& entry : ReadRecentEngines()) recent_->addItem(QString::fromStdString(entry));
  // Selecting by keyboard or by mouse fires this signal, so each selection refills the fields at
  // once.
  connect(recent_, &QListWidget::currentTextChanged, this,
          [this](const QString& entry) { Pick(entry.toStdString()); });
  connect(recent_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  // The two buttons are exclusive siblings, so either one being clicked flips local_ and fires
  // this signal; one connection is enough.
  connect(local_, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });

  auto* form = new QFormLayout();
  form->addRow("Host", host_);
  form->addRow("Port", port_);
  form->addRow("Token", token_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("Connect");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(local_);
  layout->addWidget(relay_);
  layout->addLayout(form);
  layout->addWidget(new QLabel("Recent", this));
  layout->addWidget(recent_);
  layout->addWidget(buttons);
  // The explicit UpdateEnabled call makes sure host, port and token start disabled for the default
  // local choice.
  local_->setChecked(true);
  UpdateEnabled();
}

void CConnectDialog::UpdateEnabled() {
  const bool remote = relay_->isChecked();
  host_->setEnabled(remote);
  port_->setEnabled(remote);
  token_->setEnabled(remote);
}

void CConnectDialog::Pick(const std::string& entry) {
  // An entry that is the local marker or fails ValidEngineEntry selects the local game and leaves
  // the typed fields as they were.
  if (entry == kLocalEngine || !ValidEngineEntry(entry)) {
    local_->setChecked(true);
    return;
  }
  // The port is taken after the last colon, so "box:7337" gives host "box" and port 7337.
  const std::size_t colon = entry.rfind(':');
  relay_->setChecked(true);
  host_->setText(QString::fromStdString(entry.substr(0, colon)));
  port_->setValue(std::stoi(entry.substr(colon + 1)));
}

ConnectChoice CConnectDialog::Choice() const {
  if (local_->isChecked()) return {};
  // The host is trimmed of surrounding spaces, but the token is passed exactly as typed.
  return {host_->text().trimmed().toStdString() + ":" + std::to_string(port_->value()), token_->text().toStdString()};
}

}  // namespace debugger
