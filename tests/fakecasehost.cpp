/*
 * Plays the host for dialogs under test, with a real database and cursor behind it but no main
 * window. Views and save targets come from public members that a test sets beforehand.
 */
#include "fakecasehost.h"

#include "savefile.h"

using namespace ostrel;

FakeCaseHost::FakeCaseHost() : viewRule(&viewTableListsRowsOf), m_window(std::make_unique<QWidget>())
{
    m_window->resize(1280, 800);
}

FakeCaseHost::FakeCaseHost(const QString &databasePath) : FakeCaseHost()
{
    // The delegated constructor has finished by now, so if opening throws, the destructor still
    // runs.
    open(databasePath);
}

FakeCaseHost::~FakeCaseHost()
{
    // The windows first, then the cursor, then its database.
    m_window.reset();
    m_cursor.reset();
}

void FakeCaseHost::open(const QString &databasePath)
{
    // The cursor goes before the database it was built over is replaced. If the new one fails to
    // open, no cursor is left and cursor() throws.
    m_cursor.reset();
    m_database = std::make_unique<EvidenceDatabase>(databasePath);
    m_cursor = std::make_unique<EvidenceCursor>(*m_database);
    m_databasePath = databasePath;
}

EvidenceCursor &FakeCaseHost::cursor()
{
    if (!m_cursor)
        throw Failure(QStringLiteral("no database is open"));
    return *m_cursor;
}

bool FakeCaseHost::hasView(const CaseSource &source) const
{
    return viewRule(source);
}

EvidenceFolder FakeCaseHost::evidenceFolder() const
{
    return m_databasePath.isEmpty() ? EvidenceFolder() : EvidenceFolder::ofDatabase(m_databasePath);
}

ChosenSave FakeCaseHost::chooseSaveFile(const SaveChoice &)
{
    if (saveTarget.isEmpty())
        return {};
    return {std::make_unique<SaveFile>(saveTarget, evidenceFolder()), saveFileType};
}

bool viewTableListsRowsOf(const CaseSource &source)
{
    return views::listingRowsOf(source) != nullptr;
}
