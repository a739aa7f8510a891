#pragma once
// The red strip an insurer's screen shows while its client is the simulator.
#include <QLabel>
#include <QString>

namespace eprescription {

// Says in so many words that the screen talks to a simulator, so that nothing done there
// is taken for a prescription registered with the insurer; hidden for the insurer's own
// client.  service: the insurer's name as the sentence takes it.
inline QLabel* SimulatorStrip(QWidget* parent, bool simulated, const QString& service) {
  auto* strip = new QLabel(parent);
  strip->setObjectName(QStringLiteral("Label1"));
  strip->setWordWrap(true);
  strip->setStyleSheet(QStringLiteral("QLabel { background: #b00020; color: white; font-weight: bold; padding: 3px; }"));
  if (simulated)
    strip->setText(QStringLiteral("شبيه ساز: اين صفحه به سرويس %1 وصل نيست؛ پاسخها ساختگي اند و هيچ "
                                  "نسخه اي نزد بيمه فراخواني يا ثبت نمي شود.")
                       .arg(service));
  else
    strip->hide();
  return strip;
}

}  // namespace eprescription
