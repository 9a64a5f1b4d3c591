#ifndef GREATGULP_ONLINESCORES_HPP
#define GREATGULP_ONLINESCORES_HPP

#include <optional>
#include <string>

class HighscoreTable;
class SessionClient;

/// The menus' side of the score server: opens the online table in the highscore table, steps
/// through its pages, and submits a finished game's score at most once. Every action connects
/// first when the client is not connected; a failure leaves the table as it was.
class OnlineScores
{
public:
    /// Shown on the scores screen when the online table or one of its pages cannot be fetched.
    static constexpr const char* UnreachableMessage = "The score server can't be reached";

    /// A game has just ended: its score has not been submitted yet.
    void NewGame() { m_rankMessage.reset(); }

    /// Fetches the online entry count (kept when answered) and page 1. When page 1 arrives, the
    /// local entries are saved and the page replaces them in `table`: true. Otherwise `table` is
    /// left as it was: false.
    bool OpenTable(SessionClient& client, HighscoreTable& table);

    /// Steps the online table forwards (`forwards`) or backwards, wrapping around. Without an
    /// answer the table keeps its entries and its current page: false.
    bool TurnPage(SessionClient& client, HighscoreTable& table, bool forwards);

    /// Submits `finalScore` under the name recorded for `typedName` and returns the line to show.
    /// Once the server has answered with a rank, later calls return that answer again and send
    /// nothing; after a failure the next call tries again.
    std::string Submit(SessionClient& client, int finalScore, const std::string& typedName);

    /// True once this game's score has been answered with a rank.
    bool IsSubmitted() const { return m_rankMessage.has_value(); }

private:
    std::optional<std::string> m_rankMessage;
};

#endif
