// The README and the user guide: every file they link to is in the checkout, and every entry
// of the main window (read from the window's own source) has its row in the README's table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kSource = QStringLiteral(PHARMACY_SOURCE_DIR);

QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QStringList GuideFiles() {
  QStringList files = {kSource + QStringLiteral("/README.md")};
  const QDir docs(kSource + QStringLiteral("/docs"));
  for (const QString& name : docs.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
    files << docs.filePath(name);
  return files;
}

// The local targets of a page's links and pictures: "[text](target)" and "![alt](target)",
// without web addresses, mail addresses and a target's "#anchor".
QStringList LocalTargets(const QString& text) {
  QStringList targets;
  static const QRegularExpression link(QStringLiteral(R"(\]\(([^)\s]+)\))"));
  for (auto it = link.globalMatch(text); it.hasNext();) {
    QString t = it.next().captured(1);
    if (t.startsWith(QLatin1String("http://")) || t.startsWith(QLatin1String("https://")) ||
        t.startsWith(QLatin1String("mailto:")) || t.startsWith(QLatin1Char('#')))
      continue;
    if (const qsizetype hash = t.indexOf(QLatin1Char('#')); hash >= 0) t.truncate(hash);
    targets << t;
  }
  return targets;
}

// The README's table rows (lines that start with "|").
QStringList TableRows(const QString& text) {
  QStringList rows;
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1Char('|'))) rows << line;
  return rows;
}

bool AnyRowHas(const QStringList& rows, const QStringList& parts) {
  for (const QString& row : rows) {
    bool all = true;
    for (const QString& p : parts) all = all && row.contains(p);
    if (all) return true;
  }
  return false;
}

struct MainEntry {
  QString caption, key;  // key empty for the links and the clinic buttons
};

// The main window's entries as app/tform1.cpp makes them: the keyed entries' table, the
// exit, the links and the service panel's clinic buttons.
std::vector<MainEntry> MainWindowEntries() {
  const QString code = ReadText(kSource + QStringLiteral("/app/tform1.cpp"));
  std::vector<MainEntry> entries;
  static const QRegularExpression keyed(
      QStringLiteral(R"re(\{app::kF\d+,\s*"([^"]+)",\s*"StaticText\d+",\s*"Button\d+",\s*"(F\d+)")re"));
  for (auto it = keyed.globalMatch(code); it.hasNext();) {
    const auto m = it.next();
    entries.push_back({m.captured(1), m.captured(2)});
  }
  static const QRegularExpression exitCaption(
      QStringLiteral(R"re(StaticText12 = new TStaticText\(QStringLiteral\("([^"]+)"\))re"));
  static const QRegularExpression links(QStringLiteral(R"re(Label2\d = new QLabel\(QStringLiteral\("([^"]+)"\))re"));
  static const QRegularExpression clinic(QStringLiteral(R"re(\{"Button\d+",\s*"([^"]+)"\})re"));
  static const QRegularExpression panelButtons(
      QStringLiteral(R"re(button\("Button\d+",\s*QStringLiteral\("([^"]+)"\))re"));
  for (const QRegularExpression* re : {&exitCaption, &links, &clinic, &panelButtons})
    for (auto it = re->globalMatch(code); it.hasNext();) entries.push_back({it.next().captured(1), QString()});
  return entries;
}

TEST(GuideLinks, EveryLinkedFileExists) {
  const QStringList files = GuideFiles();
  ASSERT_GT(files.size(), 10) << "the guide's pages are missing";
  for (const QString& file : files) {
    const QString text = ReadText(file);
    ASSERT_FALSE(text.isEmpty()) << file.toStdString();
    const QDir base = QFileInfo(file).absoluteDir();
    for (const QString& target : LocalTargets(text))
      EXPECT_TRUE(QFileInfo::exists(base.filePath(target)))
          << QFileInfo(file).fileName().toStdString() << " links to a missing " << target.toStdString();
  }
}

TEST(GuideLinks, EveryGuidePageIsLinkedFromTheIndex) {
  const QString index = ReadText(kSource + QStringLiteral("/docs/index.md"));
  const QStringList linked = LocalTargets(index);
  for (const QString& file : GuideFiles()) {
    const QString name = QFileInfo(file).fileName();
    if (name == QLatin1String("README.md") || name == QLatin1String("index.md")) continue;
    EXPECT_TRUE(linked.contains(name)) << name.toStdString() << " is not in docs/index.md";
  }
}

TEST(GuideLinks, EveryMainWindowEntryIsInTheReadmeTable) {
  const std::vector<MainEntry> entries = MainWindowEntries();
  // The eleven keyed entries, the exit, four links and the clinic buttons.
  ASSERT_GE(entries.size(), 11u + 1u + 4u + 12u) << "the main window's entries were not read from its source";
  const QStringList rows = TableRows(ReadText(kSource + QStringLiteral("/README.md")));
  for (const MainEntry& e : entries) {
    QStringList parts = {QLatin1Char('"') + e.caption + QLatin1Char('"')};
    if (!e.key.isEmpty()) parts << QStringLiteral("| %1 |").arg(e.key);
    EXPECT_TRUE(AnyRowHas(rows, parts)) << "no README table row for " << e.caption.toStdString() << " "
                                        << e.key.toStdString();
  }
}

TEST(GuideLinks, LocalTargetsSkipAddressesAndAnchors) {
  const QStringList t = LocalTargets(QStringLiteral(
      "[a](docs/a.md) ![p](images/p.png) [w](https://example.org/x) [s](#top) [b](b.md#keys) [m](mailto:x@y)"));
  EXPECT_EQ(t, (QStringList{QStringLiteral("docs/a.md"), QStringLiteral("images/p.png"), QStringLiteral("b.md")}));
}

}  // namespace
