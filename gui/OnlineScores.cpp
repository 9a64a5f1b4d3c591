#include "gui/OnlineScores.hpp"

#include "gui/HighscoreTable.hpp"
#include "net/SessionClient.hpp"

#include <vector>

bool OnlineScores::OpenTable(SessionClient& client, HighscoreTable& table)
{
    if (client.Connect() != sf::Socket::Done)
        return false;
    if (const std::optional<sf::Int32> count = client.RequestScoreCount())
        table.SetOnlineEntryCount(*count);
    const std::optional<std::vector<ScoreRecord>> records = client.RequestScorePage(1);
    if (!records)
        return false;
    // The online entries are about to replace the table's contents: the local ones go to the
    // file first, and the file is left alone until they are read back.
    table.Save();
    table.SetCurrentPage(1);
    table.PutOnlinePage(*records);
    return true;
}

bool OnlineScores::TurnPage(SessionClient& client, HighscoreTable& table, bool forwards)
{
    if (client.Connect() != sf::Socket::Done)
        return false;
    const int shownPage = table.GetCurrentPage();
    const int page = forwards ? table.NextPage() : table.PreviousPage();
    const std::optional<std::vector<ScoreRecord>> records = client.RequestScorePage(page);
    if (!records)
    {
        table.SetCurrentPage(shownPage);
        return false;
    }
    table.PutOnlinePage(*records);
    return true;
}

std::string OnlineScores::Submit(SessionClient& client, int finalScore, const std::string& typedName)
{
    // A rank answer means the server has stored the score: sending it again would list it twice.
    if (m_rankMessage)
        return *m_rankMessage;
    const sf::Socket::Status status = client.Connect();
    const ScoreSubmission submission = client.SubmitScore(status, finalScore, HighscoreTable::RecordedName(typedName));
    std::string message = SubmissionMessage(submission);
    if (submission.rank)
        m_rankMessage = message;
    return message;
}
