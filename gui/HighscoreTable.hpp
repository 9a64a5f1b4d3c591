#ifndef GREATGULP_HIGHSCORETABLE_HPP
#define GREATGULP_HIGHSCORETABLE_HPP

#include "net/ScoreMessages.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// The best scores as (score, player name) entries, kept in the small text file "highscore" in the
/// working directory, and drawn one page at a time on the scores screen. Each entry also knows the
/// level of its game: the scores screen shows the table of all levels and the best of each level.
///
/// File format: one record per entry, highest score first; each record is a newline byte, the
/// name, one space and the score in decimal. The file starts with a newline and has none at the end.
/// The entries' levels follow as one more record of the same shape, last: the name "#levels" and a
/// word that is no number ("L" and one digit per entry in file order: 2, 3 or 4, 0 when unknown),
/// which readers of the older format skip (or stop at, having read every entry). A file without
/// it, or whose word does not match its entries, reads with every level unknown.
///
/// While the online scores screen is shown the same table holds a page of the online table
/// (BeginOnlinePage); until the next Load, Save then leaves the file alone. The local entries wait
/// in memory meanwhile, so a table whose last save failed can bring them back without the file.
class HighscoreTable
{
public:
    /// Highest score first; among equal scores the older entry ranks first.
    using Entries = std::multimap<int, std::string, std::greater<int>>;

    static constexpr int DefaultPageSize = 10;
    /// The level of an entry whose game's level is not known (written by an older version); it is
    /// in the table of all levels only. The game's levels are 2 (easy), 3 (medium) and 4 (hard).
    static constexpr int UnknownLevel = 0;
    /// The name of the record that carries the entries' levels in the file.
    static constexpr const char* LevelsRecordName = "#levels";
    /// Recorded in place of an empty name, so that every record of the file reads back.
    static constexpr const char* DefaultPlayerName = "Player1";

    explicit HighscoreTable(std::string fileName = "highscore");

    /// Replaces the entries with the records of the file. A missing or unreadable file is reported
    /// on standard error and leaves the table empty. Returns false in that case. After a failed
    /// save the file is not read: the local entries in memory are newer, and they stay.
    bool Load();

    /// Replaces the entries with the records read from the given bytes (the file's contents).
    /// Records whose score is not a decimal number fitting 32 bits, or is negative, are skipped.
    void LoadFromBytes(const std::string& bytes);

    /// Writes the entries to the file: a new file is written beside the old one and renamed over
    /// it, so a failed save leaves the previous file whole (reported on standard error, false).
    /// While the table holds an online page nothing is written and true is returned, unless the
    /// last save failed: the local entries waiting in memory are then written.
    bool Save();

    /// True from a failed save until a save succeeds.
    bool LastSaveFailed() const { return m_saveFailed; }

    /// The file's bytes for the current entries.
    std::string ToBytes() const;

    /// True when the table holds fewer than page-size entries, or when one of its first page-size
    /// entries is strictly lower than score.
    bool Qualifies(int score) const;
    /// Qualifies, in the table of `level`'s entries (the table of all levels for UnknownLevel).
    /// A score that qualifies in the table of all levels qualifies in its level's too.
    bool QualifiesAt(int score, int level) const;

    /// Adds the entry when the score qualifies in the table of its level (QualifiesAt); returns
    /// whether it was added. A local entry's name loses its whitespace and control bytes, and an
    /// empty name becomes DefaultPlayerName.
    bool Insert(int score, const std::string& name, int level = UnknownLevel);

    /// Empties the entries to receive a page of the online table (MarkOnline included).
    void BeginOnlinePage();
    /// Replaces the entries with a page of the online table as received (BeginOnlinePage, then
    /// Insert of each record in the order received).
    void PutOnlinePage(const std::vector<ScoreRecord>& records);
    /// From now until the next Load the table stands for the online table: Save writes nothing,
    /// and inserted names are kept as the server sent them. The local entries wait in memory.
    void MarkOnline();
    bool HoldsOnlinePage() const { return m_holdsOnlinePage; }

    /// The name recorded for a typed name: without whitespace and control bytes, DefaultPlayerName
    /// when nothing is left. The submission to the score server uses the same name.
    static std::string RecordedName(const std::string& typed);

    /// The entries of one level's games, in table order; all of them for UnknownLevel.
    Entries LevelEntries(int level) const;
    /// The level of each entry, in table order.
    const std::vector<int>& GetLevels() const { return m_levels; }

    /// Which local table Draw shows: one level's (2 to 4), or that of all levels (UnknownLevel).
    void ShowLevel(int level) { m_shownLevel = level; }
    int ShownLevel() const { return m_shownLevel; }
    /// The entries Draw shows, in order: the online page, or the local table of ShownLevel.
    Entries ShownEntries() const;

    /// Draws a caption ("Local", or "World - page 2 of 15") and the first page-size entries onto
    /// the render window, in two columns of five, each with its place; names too wide for their
    /// column end in an ellipsis. In the local table of all levels each entry says its level.
    void Draw() const;
    /// The caption drawn above the table.
    std::string Caption() const;
    /// What the caption calls the online table ("World" unless set: a day's table is named by its day).
    void SetOnlineTitle(std::string title) { m_onlineTitle = std::move(title); }

    /// Steps the current online page forwards or backwards and returns it; the first and the
    /// last page step nowhere.
    int NextPage();
    int PreviousPage();
    /// Whether there is a page after the current one, or before it, to step to.
    bool HasNextPage() const { return m_currentPage < PageCount(); }
    bool HasPreviousPage() const { return m_currentPage > 1; }
    /// ceil(online entry count / 10).
    int PageCount() const;

    const Entries& GetEntries() const { return m_entries; }
    const std::string& GetFileName() const { return m_fileName; }
    int GetPageSize() const { return m_pageSize; }
    int GetCurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int page) { m_currentPage = page; }
    int GetOnlineEntryCount() const { return m_onlineEntryCount; }
    void SetOnlineEntryCount(int count) { m_onlineEntryCount = count; }

private:
    void ReportFileError() const;
    /// The entries the file is for: the local ones, also while an online page is shown.
    const Entries& LocalEntries() const { return m_holdsOnlinePage ? m_localEntries : m_entries; }
    const std::vector<int>& LocalLevels() const { return m_holdsOnlinePage ? m_localLevels : m_levels; }
    /// Adds an entry to m_entries and its level to m_levels, at the same place.
    void Add(int score, const std::string& name, int level);
    /// Whether `score` beats the page-size-th of `entries` (or they are fewer).
    bool QualifiesAmong(const Entries& entries, int score) const;

    std::string m_fileName;
    Entries m_entries;
    /// The level of each entry of m_entries, in its order (UnknownLevel on online pages).
    std::vector<int> m_levels;
    int m_shownLevel = UnknownLevel;
    int m_pageSize = DefaultPageSize;
    int m_currentPage = 1;
    int m_onlineEntryCount = 10;
    bool m_holdsOnlinePage = false;
    std::string m_onlineTitle = "World";
    /// The local entries while an online page is shown.
    Entries m_localEntries;
    std::vector<int> m_localLevels;
    bool m_saveFailed = false;
};

#endif
