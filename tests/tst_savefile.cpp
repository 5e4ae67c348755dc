// Saving a file: a target inside the evidence folder is refused whatever name leads there, a link
// put in the way after the check is never followed, and a failed write says the system's reason
// and leaves no file behind.
#include "savefile.h"
#include "testfixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace ostrel;
using namespace testsupport;

namespace {

// Checks saves made through SaveFile by building a folder tree, recording what it holds,
// attempting a save, and comparing both the message and the tree afterwards. The binary has two
// roles: with childArgument and three more arguments it performs one save and prints the outcome,
// and otherwise it runs the tests. Cases that need a mount or a file size limit start the same
// binary again through runChild, so that the test process keeps its own mounts and limits. Parent
// and child agree only on the order of arguments, the exit code childCannotMount, savedName and
// the printed text, so a change to one side must be made on both.
constexpr char childArgument[] = "--save-in-child";
// Must differ from 0, which means the save was tried and its outcome printed, and from the -1 that
// runChild gives for a crash or a timeout. The parent turns this code into a skipped test instead
// of a failed one.
constexpr int childCannotMount = 77;
// The child appends this name to the folder it is given. The bind mount test spells the name out
// as /rows.csv in its expected message, so a change here has to be made there too.
const QString savedName = QStringLiteral("rows.csv");

// A case folder beside others, as the shapes of the cases need them: {evidence} holds the case,
// {elsewhere} is where the analyst saves, {opened} holds a link through which the case is opened.
class Folders
{
public:
    // QVERIFY returns from the function it stands in, so it compiles only where a plain return
    // does, as in this constructor and in makeLinks.
    Folders()
    {
        // mkdir makes a single level, so evidence has to exist before sub can be made inside it.
        for (const char *name : {"evidence", "elsewhere", "opened"})
            QDir(m_root.path()).mkdir(QString::fromLatin1(name));
        QDir(evidence()).mkdir(QStringLiteral("sub"));
        // Case is quoted because it is also an SQL keyword; unquoted, the statement would not
        // parse.
        QVERIFY(execSql(evidence() + QStringLiteral("/evidence.db"),
                        QStringLiteral("create table \"Case\"(a text); insert into \"Case\" values ('x');")));
        writeFile(evidence() + QStringLiteral("/Tasks.csv"), "\"HostName\",\"TaskName\"\r\n");
        writeFile(evidence() + QStringLiteral("/screen.bmp"), "BM");
        // QFile::link takes the target first and the name of the new link second, the reverse of
        // how makeLinks writes its pairs.
        QVERIFY(QFile::link(evidence() + QStringLiteral("/evidence.db"), m_root.filePath(QStringLiteral("opened/case.db"))));
    }

    QString evidence() const { return m_root.filePath(QStringLiteral("evidence")); }
    QString elsewhere() const { return m_root.filePath(QStringLiteral("elsewhere")); }
    // Works on its own copy, since replace changes the string in place. Text without a
    // placeholder, such as ../evidence/evidence.db, comes back unchanged, which is what keeps
    // relative link targets relative.
    QString expanded(QString text) const
    {
        return text.replace(QStringLiteral("{evidence}"), evidence())
            .replace(QStringLiteral("{elsewhere}"), elsewhere())
            .replace(QStringLiteral("{root}"), m_root.path());
    }
    // Makes each "link=>target" of the list, both sides expanded; a relative target stays relative.
    void makeLinks(const QStringList &links) const
    {
        for (const QString &link : links) {
            // For "a=>b", the section from 0 to 0 is a, and the section from 1 to the end is b.
            const QByteArray from = QFile::encodeName(expanded(link.section(QStringLiteral("=>"), 0, 0)));
            const QByteArray to = QFile::encodeName(expanded(link.section(QStringLiteral("=>"), 1)));
            // symlink stores the target as plain text without looking at it, so dangling links and
            // loops can be made, and in any order. It does fail when the link's own name is
            // already taken.
            QVERIFY2(::symlink(to.constData(), from.constData()) == 0, from.constData());
        }
    }
    // Every entry of every folder, links and hidden files included, with what it holds.
    QStringList state() const
    {
        QStringList entries;
        // Folders are listed by name and not descended into, which is why evidence/sub stands here
        // by itself. A folder that a test adds shows up as an entry, but its contents do not.
        for (const char *name : {"evidence", "evidence/sub", "elsewhere", "opened"}) {
            const QString folder = m_root.filePath(QString::fromLatin1(name));
            // QDir::System is needed for links whose target does not exist; without it they would
            // be left out and a change to them would go unnoticed.
            for (const QFileInfo &entry :
                 QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                // A link is recorded by its target and not hashed, since hashing would follow it.
                // All four values go in through one arg call, so a % sign in a file name is not
                // taken for a place marker.
                entries << QStringLiteral("%1/%2 %3 %4")
                               .arg(QString::fromLatin1(name), entry.fileName(), entry.symLinkTarget(),
                                    entry.isSymLink() ? QString() : QString::fromLatin1(sha256Of(entry.filePath())));
            }
        }
        return entries;
    }

private:
    // Deletes the whole tree when the Folders object is destroyed, so anything still working in it
    // has to be declared after that object.
    QTemporaryDir m_root;
};

// The wording of strerror depends on the system and its locale, so expected messages are built
// from the error number instead of being spelled out.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file that cannot be opened gives the same empty result as an empty file, so a comparison
// proves something only against content that is not empty.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sorted by name so that two listings can be compared directly. Only names and sizes are kept: a
// leftover or truncated file shows, but new content of the same length does not.
QStringList entriesOf(const QString &folder)
{
    QStringList entries;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        entries << QStringLiteral("%1 %2").arg(entry.fileName()).arg(entry.size());
    return entries;
}

// What a save in the child does: `bytes` in records of 4 KiB, then the commit.
QString saveBytes(const QString &path, const EvidenceFolder &evidence, qint64 bytes)
{
    try {
        SaveFile file(path, evidence);
        const QByteArray record(4096, 'x');
        // 600 bytes make one short write, while 1 << 20 bytes make 256 full records. The last step
        // may take left below zero, 600 - 4096 = -3496, which ends the loop as well as zero does.
        for (qint64 left = bytes; left > 0; left -= record.size()) {
            if (file.write(record.constData(), std::min<qint64>(left, record.size())) < 0)
                break; // the commit says why
        }
        // Reached after a failed write too, because commit is what turns that failure into the
        // exception whose message is returned.
        file.commit();
        return QStringLiteral("written");
    } catch (const Failure &failure) {
        // The unwinding has already destroyed file here, so a listing taken after this function
        // returns shows what is left once its destructor has run.
        return failure.message();
    }
}

// Fills a file system until it has no room left.
void fill(const QString &folder)
{
    // Unbuffered, so that each write goes to the file system at once and a lack of room shows in
    // its return value. The file stays behind on purpose, as it is what occupies the room.
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    // A short count or -1 ends the loop.
    while (filler.write(block) == block.size()) {
    }
}

// In a mount namespace of its own, so that nothing it mounts is seen outside it.
bool privateMounts()
{
    // The order matters: unshare first gives the process its own copy of the mount table, then
    // that copy is made private. Without the second step, mounts could still propagate back
    // through shared mount points; without the first, the change would apply to the parent's
    // mounts as well.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// The child: "bind <evidence> <mount point>" saves into a bind mount of the evidence folder;
// "limit <folder> <bytes>" saves under the file size limit its parent set; "full <folder> <bytes>"
// saves onto a full file system mounted there. It prints what the save said, then whether the
// folder is as it was.
int saveInChild(int argc, char **argv)
{
    // argv[2] to argv[4] are read without a check, because main calls this only when there are
    // exactly five arguments.
    QCoreApplication application(argc, argv);
    const QString how = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const QString other = QString::fromLocal8Bit(argv[4]);
    QString said;
    if (how == u"bind") {
        // The short circuit matters: if privateMounts fails, mount is not tried, so nothing is
        // mounted in the namespace shared with the parent. The printed errno then belongs to
        // whichever call failed.
        if (!privateMounts() || ::mount(QFile::encodeName(folder).constData(), QFile::encodeName(other).constData(),
                                        nullptr, MS_BIND, nullptr) != 0) {
            std::fprintf(stdout, "cannot bind-mount the folder: %s", std::strerror(errno));
            return childCannotMount;
        }
        // The evidence is named by its real path and the target by the mount point. No symbolic
        // link lies between the two, so resolving links alone cannot show that they are the same
        // folder. The parent compares the folder's state afterwards, so no listing is printed
        // here.
        said = saveBytes(other + u'/' + savedName, EvidenceFolder::ofDatabase(folder + QStringLiteral("/evidence.db")), 10);
        std::fputs(qPrintable(said), stdout);
        return 0;
    }
    if (how == u"full") {
        // The limit of 256k leaves room for at most 64 of the 4096-byte blocks that fill writes.
        if (!privateMounts() || ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k") != 0) {
            std::fprintf(stdout, "cannot mount a small file system: %s", std::strerror(errno));
            return childCannotMount;
        }
        fill(folder);
    }
    // Listed only after the mount and the filling: the mount hides what the parent put in the
    // folder, and the filler has to count as part of the earlier state.
    const QStringList before = entriesOf(folder);
    said = saveBytes(folder + u'/' + savedName, EvidenceFolder(), other.toLongLong());
    const QStringList after = entriesOf(folder);
    // The parent compares this text as a whole: the message, a line break, then either "as it was"
    // or the entries now found, so that a failed comparison names the file left over.
    std::fputs(qPrintable(said + u'\n' + (after == before ? QStringLiteral("as it was") : after.join(u','))), stdout);
    return 0;
}

struct ChildResult
{
    // Stays -1 unless the child ended by itself, so it cannot be mistaken for either code the
    // child returns.
    int exitCode = -1;
    QString output;
};

ChildResult runChild(const QStringList &arguments, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(QStringList{QString::fromLatin1(childArgument)} + arguments);
    // Runs in the child process after the fork and before the program is executed. An ignored
    // signal and a resource limit both survive the exec, so the save meets them while the test
    // process is unaffected.
    child.setChildProcessModifier([fileSizeLimit] {
        if (fileSizeLimit == RLIM_INFINITY)
            return;
        // Ignored, the signal lets the write fail with EFBIG, as on a file system with a size limit.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are the same. The limit concerns regular files, so the child can
        // still print its result into the pipe.
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.start();
    // After a minute the child is killed, and the second wait collects it so that the QProcess is
    // not destroyed while its process still runs.
    if (!child.waitForFinished(60'000)) {
        child.kill();
        child.waitForFinished();
        return {-1, QStringLiteral("child did not finish")};
    }
    // The exit code means nothing after a crash, so it is not passed on; the error output is given
    // instead to appear in the failed comparison.
    if (child.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("child crashed: ") + QString::fromLocal8Bit(child.readAllStandardError())};
    return {child.exitCode(), QString::fromLocal8Bit(child.readAllStandardOutput())};
}

} // namespace

// Qt Test finds the slots by name: one ending in _data fills a table, and the slot of the same
// name without that ending runs once for each row.
class SaveFileTest : public QObject
{
    Q_OBJECT

private slots:
    void refusedWhateverLeadsIntoEvidence_data();
    void refusedWhateverLeadsIntoEvidence();
    void bindMountOfTheFolderIsRefused();
    void writtenWhereLinksLeadOutside_data();
    void writtenWhereLinksLeadOutside();
    void pathThatCannotBeWrittenSaysWhy_data();
    void pathThatCannotBeWrittenSaysWhy();
    void linkPutInTheWayAfterTheCheckIsNotFollowed_data();
    void linkPutInTheWayAfterTheCheckIsNotFollowed();
    void failedWriteSaysWhyAndLeavesNoFile_data();
    void failedWriteSaysWhyAndLeavesNoFile();
};

void SaveFileTest::refusedWhateverLeadsIntoEvidence_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("database"); // as the case was opened
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("reason");

    const QString never = QStringLiteral("nothing is ever written there. Choose another folder.");
    // The %1 is filled in by each row with the place where the link ends; the names in braces stay
    // until the test expands the finished sentence.
    const QString intoFile = QStringLiteral("{elsewhere}/out.csv leads to %1, which is inside the evidence folder; ") + never;
    const QString db = QStringLiteral("{evidence}/evidence.db");

    // The wording depends on how the folder is reached: a path that lies there as written "is
    // inside" it, while one that gets there through a link "leads to" the resolved file, which is
    // then named.
    QTest::newRow("a plain path") << QStringList{} << db << "{evidence}/out.csv"
                                  << "{evidence}/out.csv is inside the evidence folder, and " + never;
    QTest::newRow("a folder within it") << QStringList{} << db << "{evidence}/sub/out.csv"
                                        << "{evidence}/sub/out.csv is inside the evidence folder, and " + never;
    QTest::newRow("a link to evidence.db") << QStringList{"{elsewhere}/out.csv=>{evidence}/evidence.db"} << db
                                           << "{elsewhere}/out.csv" << intoFile.arg("{evidence}/evidence.db");
    QTest::newRow("a link to Tasks.csv") << QStringList{"{elsewhere}/out.csv=>{evidence}/Tasks.csv"} << db
                                         << "{elsewhere}/out.csv" << intoFile.arg("{evidence}/Tasks.csv");
    // The target does not exist yet, so a save that followed the link would add a file to the
    // evidence without overwriting one.
    QTest::newRow("a dangling link into the folder")
        << QStringList{"{elsewhere}/out.csv=>{evidence}/new.csv"} << db << "{elsewhere}/out.csv"
        << intoFile.arg("{evidence}/new.csv");
    // Three links in a row; the message names only the last target, screen.bmp, and none of the
    // stops between.
    QTest::newRow("a chain of links") << QStringList{"{elsewhere}/out.csv=>{elsewhere}/b.csv",
                                                     "{elsewhere}/b.csv=>{root}/opened/c.csv",
                                                     "{root}/opened/c.csv=>{evidence}/screen.bmp"}
                                      << db << "{elsewhere}/out.csv" << intoFile.arg("{evidence}/screen.bmp");
    // A relative target counts from the folder that holds the link: ../evidence/evidence.db seen
    // from {elsewhere} is {evidence}/evidence.db.
    QTest::newRow("a relative link") << QStringList{"{elsewhere}/out.csv=>../evidence/evidence.db"} << db
                                     << "{elsewhere}/out.csv" << intoFile.arg("{evidence}/evidence.db");
    QTest::newRow("a link to the folder itself")
        << QStringList{"{elsewhere}/out.csv=>{evidence}"} << db << "{elsewhere}/out.csv"
        << "{elsewhere}/out.csv leads to {evidence}, which is the evidence folder; " + never;
    // Here the file name is no link at all; the link is its parent folder, so looking at the last
    // part of the path would not be enough.
    QTest::newRow("the folder by another name, a linked parent")
        << QStringList{"{elsewhere}/case=>{evidence}"} << db << "{elsewhere}/case/out.csv"
        << "{elsewhere}/case/out.csv leads to {evidence}/out.csv, which is inside the evidence folder; " + never;
    // This row and the next belong together. When the database is opened through opened/case.db,
    // both the folder holding the real file and the folder holding the link count as evidence.
    QTest::newRow("the folder of the file a link to the database leads to")
        << QStringList{} << "{root}/opened/case.db" << "{evidence}/out.csv"
        << "{evidence}/out.csv is inside the evidence folder, and " + never;
    QTest::newRow("the folder of the database as opened through a link")
        << QStringList{} << "{root}/opened/case.db" << "{root}/opened/out.csv"
        << "{root}/opened/out.csv is inside the evidence folder, and " + never;
}

void SaveFileTest::refusedWhateverLeadsIntoEvidence()
{
    QFETCH(QStringList, links);
    QFETCH(QString, database);
    QFETCH(QString, chosen);
    QFETCH(QString, reason);
    const Folders folders;
    folders.makeLinks(links);
    // Taken after the links are made, since they would otherwise count as changes.
    const QStringList before = folders.state();
    const QStringList evidenceBefore = folderState(folders.evidence());
    const EvidenceFolder evidence = EvidenceFolder::ofDatabase(folders.expanded(database));
    const QString path = folders.expanded(chosen);

    // The question asked in advance has to give the same answer as the SaveFile made below for the
    // same path and evidence.
    QVERIFY(savesIntoEvidence(path, evidence));
    QString refusal;
    try {
        // Construction, write and commit share one try block, so the test does not depend on which
        // of them refuses. With no refusal the text stays empty and the comparison below fails.
        SaveFile file(path, evidence);
        file.write("replaced");
        file.commit();
    } catch (const SaveRefused &refused) {
        refusal = refused.message();
    }
    QCOMPARE(refusal, folders.expanded(reason));
    QCOMPARE(folderState(folders.evidence()), evidenceBefore);
    QCOMPARE(folders.state(), before);
}

void SaveFileTest::bindMountOfTheFolderIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("a bind mount needs root; another name of the folder through a linked parent is tested for everybody");
    const Folders folders;
    // A mount needs an existing folder to cover, and {root}/opened is one that the constructor
    // made.
    const QString mountPoint = folders.expanded(QStringLiteral("{root}/opened"));
    const QStringList before = folderState(folders.evidence());
    const ChildResult child = runChild({QStringLiteral("bind"), folders.evidence(), mountPoint});
    if (child.exitCode == childCannotMount)
        QSKIP(qPrintable(child.output));
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(child.output, mountPoint + QStringLiteral("/rows.csv is inside the evidence folder: ") + mountPoint
                               + QStringLiteral(" is ") + folders.evidence()
                               + QStringLiteral(" under another name; nothing is ever written there. Choose another folder."));
    // The mount existed only in the child's namespace, so the parent reads the folder by its
    // ordinary name.
    QCOMPARE(folderState(folders.evidence()), before);
}

void SaveFileTest::writtenWhereLinksLeadOutside_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written"); // the file that holds the bytes afterwards

    QTest::newRow("a new file") << QStringList{} << "{elsewhere}/out.csv"
                                << "{elsewhere}/out.csv";
    // out.csv leads to kept.csv and that to real.csv, so the bytes belong in real.csv while both
    // links remain.
    QTest::newRow("a link to a file elsewhere, which is replaced")
        << QStringList{"{elsewhere}/out.csv=>{root}/opened/kept.csv", "{root}/opened/kept.csv=>{root}/opened/real.csv"}
        << "{elsewhere}/out.csv"
        << "{root}/opened/real.csv";
    QTest::newRow("a dangling link elsewhere, whose target is made")
        << QStringList{"{elsewhere}/out.csv=>../opened/made.csv"} << "{elsewhere}/out.csv"
        << "{root}/opened/made.csv";
}

void SaveFileTest::writtenWhereLinksLeadOutside()
{
    QFETCH(QStringList, links);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    const Folders folders;
    // Written for each row, though only the second row's links lead to it, where "earlier" must
    // give way to "saved".
    writeFile(folders.expanded(QStringLiteral("{root}/opened/real.csv")), "earlier");
    folders.makeLinks(links);
    const QStringList evidenceBefore = folderState(folders.evidence());
    const EvidenceFolder evidence = EvidenceFolder::ofDatabase(folders.evidence() + QStringLiteral("/evidence.db"));
    const QString path = folders.expanded(chosen);

    QVERIFY(!savesIntoEvidence(path, evidence));
    {
        // The inner scope destroys the SaveFile before the folders are examined, so the search for
        // leftovers covers its destructor too.
        SaveFile file(path, evidence);
        // The end of the chain is already known before anything is written or committed.
        QCOMPARE(file.targetPath(), folders.expanded(written));
        QCOMPARE(file.write("saved"), 5);
        file.commit();
    }
    QCOMPARE(contentOf(folders.expanded(written)), QByteArray("saved"));
    // The links stay links, and no temporary file stays beside the target.
    for (const QString &link : links)
        QVERIFY(QFileInfo(folders.expanded(link.section(QStringLiteral("=>"), 0, 0))).isSymLink());
    for (const QString &entry : folders.state())
        QVERIFY2(!entry.contains(QStringLiteral(".part")), qPrintable(entry));
    QCOMPARE(folderState(folders.evidence()), evidenceBefore);
}

void SaveFileTest::pathThatCannotBeWrittenSaysWhy_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("error");

    QTest::newRow("a folder that does not exist") << QStringList{} << "{elsewhere}/none/out.csv" << ENOENT;
    // The missing folder belongs to the link's target, yet the message must name the path that was
    // chosen.
    QTest::newRow("a dangling link into a folder that does not exist")
        << QStringList{"{elsewhere}/out.csv=>{root}/none/out.csv"} << "{elsewhere}/out.csv" << ENOENT;
    QTest::newRow("a folder") << QStringList{} << "{root}/opened" << EISDIR;
    // Each link points to the other, so resolving them has no end and the system's answer is
    // ELOOP.
    QTest::newRow("links in a loop") << QStringList{"{elsewhere}/out.csv=>{elsewhere}/b.csv",
                                                    "{elsewhere}/b.csv=>{elsewhere}/out.csv"}
                                     << "{elsewhere}/out.csv" << ELOOP;
}

void SaveFileTest::pathThatCannotBeWrittenSaysWhy()
{
    QFETCH(QStringList, links);
    QFETCH(QString, chosen);
    QFETCH(int, error);
    const Folders folders;
    folders.makeLinks(links);
    const QStringList before = folders.state();
    const QString path = folders.expanded(chosen);
    QString failure;
    try {
        // No bytes are written, so the error has to come from opening the target or from the
        // commit.
        SaveFile file(path, EvidenceFolder::ofDatabase(folders.evidence() + QStringLiteral("/evidence.db")));
        file.commit();
    } catch (const Failure &failed) {
        failure = failed.message();
    }
    QCOMPARE(failure, path + QStringLiteral(": ") + systemReason(error));
    QCOMPARE(folders.state(), before);
}

void SaveFileTest::linkPutInTheWayAfterTheCheckIsNotFollowed_data()
{
    QTest::addColumn<bool>("swapFolder"); // else the file's own name
    QTest::newRow("a link at the file's name") << false;
    QTest::newRow("a link in place of its folder") << true;
}

void SaveFileTest::linkPutInTheWayAfterTheCheckIsNotFollowed()
{
    QFETCH(bool, swapFolder);
    const Folders folders;
    QVERIFY(QDir(folders.elsewhere()).mkdir(QStringLiteral("sub")));
    const QStringList evidenceBefore = folderState(folders.evidence());
    const QString path = folders.elsewhere() + (swapFolder ? QStringLiteral("/sub/out.csv") : QStringLiteral("/out.csv"));
    // Must be made before the swap below: the check happens against the real folders, and the test
    // is about what changes between it and the commit.
    SaveFile file(path, EvidenceFolder::ofDatabase(folders.evidence() + QStringLiteral("/evidence.db")));
    QCOMPARE(file.write("saved"), 5);

    if (swapFolder) {
        // Renaming keeps the folder itself and changes only its name. The old name then leads to
        // the evidence, so a commit that looked the path up again would write out.csv there.
        QVERIFY(QDir(folders.elsewhere()).rename(QStringLiteral("sub"), QStringLiteral("moved")));
        folders.makeLinks({QStringLiteral("{elsewhere}/sub=>{evidence}")});
    } else {
        // Making this link works only while the name is free, so the row also requires that
        // nothing lies at out.csv before the commit.
        folders.makeLinks({QStringLiteral("{elsewhere}/out.csv=>{evidence}/evidence.db")});
    }
    file.commit();

    QCOMPARE(folderState(folders.evidence()), evidenceBefore);
    // The bytes land in the folder that was checked, and a link at the name is replaced by the file.
    const QString landed = folders.elsewhere() + (swapFolder ? QStringLiteral("/moved/out.csv") : QStringLiteral("/out.csv"));
    // Checked before the content, because reading would follow a link and could find the right
    // bytes elsewhere.
    QVERIFY(!QFileInfo(landed).isSymLink());
    QCOMPARE(contentOf(landed), QByteArray("saved"));
}

void SaveFileTest::failedWriteSaysWhyAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("error");

    // Without root, the file size limit makes writes fail as a file system with no room would;
    // where root may mount, a full file system of its own is tried too.
    QTest::newRow("file size limit, a small file") << "limit" << qint64(600) << EFBIG;
    // 600 bytes fit into one record, so their failure may show only at the commit; 1 << 20 bytes
    // are 256 records and can fail partway through.
    QTest::newRow("file size limit, a large file") << "limit" << qint64(1 << 20) << EFBIG;
    QTest::newRow("full file system, a small file") << "full" << qint64(600) << ENOSPC;
    QTest::newRow("full file system, a large file") << "full" << qint64(1 << 20) << ENOSPC;
}

void SaveFileTest::failedWriteSaysWhyAndLeavesNoFile()
{
    QFETCH(QString, how);
    QFETCH(qint64, bytes);
    QFETCH(int, error);
    if (how == u"full" && ::geteuid() != 0)
        QSKIP("mounting a full file system needs root; the file size limit makes writes fail for everybody");
    QTemporaryDir folder;
    // What is there already stays as it was.
    writeFile(folder.filePath(savedName), "earlier");
    // The limit of 256 bytes is below both sizes tried, so neither save can complete, while the 7
    // bytes of the earlier file are within it.
    const ChildResult child = runChild({how, folder.path(), QString::number(bytes)}, how == u"limit" ? 256 : RLIM_INFINITY);
    if (child.exitCode == childCannotMount)
        QSKIP(qPrintable(child.output));
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(child.output, folder.filePath(savedName) + QStringLiteral(": ") + systemReason(error)
                               + QStringLiteral("\nas it was"));
    // Only here did the child work in the real folder. In the other case the mount hid this file,
    // so its content would say nothing about the save.
    if (how == u"limit")
        QCOMPARE(contentOf(folder.filePath(savedName)), QByteArray("earlier"));
}

int main(int argc, char **argv)
{
    // Five arguments are the program, the flag and three values. This comes before the
    // QCoreApplication below because saveInChild creates its own, and a process may have only one
    // at a time.
    if (argc == 5 && qstrcmp(argv[1], childArgument) == 0)
        return saveInChild(argc, argv);
    QCoreApplication application(argc, argv);
    SaveFileTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefile.moc"
