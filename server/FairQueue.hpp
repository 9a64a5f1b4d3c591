#ifndef SCORESERVER_FAIRQUEUE_HPP
#define SCORESERVER_FAIRQUEUE_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace scoreserver
{

/// A queue shared fairly among networks: each item is queued under a path of networks, widest
/// first (an IPv6 player's /48, /56 and /64; an IPv4 address alone), and at every level the next
/// item comes from the network that has been served the least so far, counting what each served
/// item cost (for games: their play time, which bounds what playing them again costs). A network
/// that floods the queue waits behind the others' games, however many it queues; one that has just
/// arrived starts level with the least served of those waiting, so that fresh networks gain nothing.
/// Among networks served alike, the one whose next item costs least goes first: a short game that
/// arrives among many networks of equal long games waits behind none of them, whatever the order
/// of their names. Items are numbered; an item still queued can be taken back.
///
/// Not thread-safe: the owner locks it.
template <class Item>
class FairQueue
{
public:
    using Id = std::uint64_t;

    /// Queues `item` under `path` (at least one network); its id.
    Id Push(const std::vector<std::string>& path, double cost, Item item)
    {
        Node* node = &m_root;
        for (const std::string& key : path)
        {
            auto [child, added] = node->children.try_emplace(key);
            if (added)
                child->second.served = LeastServed(*node, &child->second);
            node = &child->second;
        }
        const Id id = ++m_lastId;
        node->items.push_back(Entry{id, cost, std::move(item)});
        ++m_size;
        return id;
    }

    /// Takes the next item, charging its cost to every network of its path. False when empty.
    bool Pop(Item& item)
    {
        if (m_size == 0)
            return false;
        std::vector<std::pair<Node*, std::string>> trail;
        Node* node = &m_root;
        while (node->items.empty())
        {
            const auto next = NextChild(*node);
            trail.emplace_back(node, next->first);
            node = &next->second;
        }
        Entry entry = std::move(node->items.front());
        node->items.pop_front();
        --m_size;
        for (auto& [parent, key] : trail)
            parent->children[key].served += entry.cost;
        Prune(trail);
        item = std::move(entry.item);
        return true;
    }

    /// Takes back an item still queued; false when it was taken already.
    bool Remove(Id id) { return RemoveFrom(m_root, id, nullptr); }

    /// Makes room in a full queue for an item of `path` costing `cost`: takes back the newest item
    /// of the network furthest ahead (the most served, counting what it has waiting), at the first
    /// level where the newcomer's network is not that one, if it would still be further ahead than
    /// the newcomer's with the new item. So a flood that fills the queue loses its last places to
    /// the others' games, as it would lose its turns. The item taken back in `pushedOut`; false
    /// when no network is that far ahead of the newcomer's.
    bool PushOut(const std::vector<std::string>& path, double cost, Item& pushedOut)
    {
        const Id id = ToPushOut(path, cost);
        return id != 0 && RemoveFrom(m_root, id, &pushedOut);
    }
    /// Whether PushOut would make room.
    bool CanPushOut(const std::vector<std::string>& path, double cost) const { return ToPushOut(path, cost) != 0; }

    std::size_t Size() const { return m_size; }

private:
    struct Entry
    {
        Id id = 0;
        double cost = 0;
        Item item;
    };
    struct Node
    {
        double served = 0;
        std::deque<Entry> items;
        std::map<std::string, Node> children;
    };

    /// The child of `node` (which has some) to serve next: the least served, and among those served
    /// alike the one whose next item costs least.
    static typename std::map<std::string, Node>::const_iterator NextChild(const Node& node)
    {
        auto next = node.children.begin();
        double nextCost = NextCost(next->second);
        for (auto it = std::next(next); it != node.children.end(); ++it)
        {
            if (it->second.served > next->second.served)
                continue;
            const double cost = NextCost(it->second);
            if (it->second.served < next->second.served || cost < nextCost)
            {
                next = it;
                nextCost = cost;
            }
        }
        return next;
    }
    static typename std::map<std::string, Node>::iterator NextChild(Node& node)
    {
        const Node& constNode = node;
        return node.children.find(NextChild(constNode)->first);
    }

    /// What the item that `node` gives next costs.
    static double NextCost(const Node& node)
    {
        return node.items.empty() ? NextCost(NextChild(node)->second) : node.items.front().cost;
    }

    /// What the least served of `parent`'s other waiting networks has had (0 when none waits).
    static double LeastServed(const Node& parent, const Node* except)
    {
        double least = std::numeric_limits<double>::infinity();
        for (const auto& [key, child] : parent.children)
            if (&child != except)
                least = std::min(least, child.served);
        return least == std::numeric_limits<double>::infinity() ? 0 : least;
    }

    /// What the items a network has waiting cost.
    static double Waiting(const Node& node)
    {
        double waiting = 0;
        for (const Entry& entry : node.items)
            waiting += entry.cost;
        for (const auto& [key, child] : node.children)
            waiting += Waiting(child);
        return waiting;
    }

    /// What a network has been served and has waiting.
    static double Standing(const Node& node) { return node.served + Waiting(node); }

    /// The item PushOut would take back, or 0.
    Id ToPushOut(const std::vector<std::string>& path, double cost) const
    {
        const auto byStanding = [](const auto& a, const auto& b) { return Standing(a.second) < Standing(b.second); };
        const Node* node = &m_root;
        for (std::size_t level = 0; !node->children.empty(); ++level)
        {
            const auto ahead = std::max_element(node->children.begin(), node->children.end(), byStanding);
            const auto own = level < path.size() ? node->children.find(path[level]) : node->children.end();
            if (own == ahead)
            {
                node = &own->second;
                continue;
            }
            const double newcomer =
                (own != node->children.end() ? Standing(own->second) : LeastServed(*node, nullptr)) + cost;
            if (Standing(ahead->second) <= newcomer)
                return 0;
            node = &ahead->second;
            while (node->items.empty())
                node = &std::max_element(node->children.begin(), node->children.end(), byStanding)->second;
            return node->items.back().id;
        }
        return 0;
    }

    static bool Empty(const Node& node) { return node.items.empty() && node.children.empty(); }

    /// Networks with nothing left waiting are forgotten, deepest first.
    void Prune(const std::vector<std::pair<Node*, std::string>>& trail)
    {
        for (auto it = trail.rbegin(); it != trail.rend(); ++it)
        {
            auto child = it->first->children.find(it->second);
            if (child == it->first->children.end() || !Empty(child->second))
                return;
            it->first->children.erase(child);
        }
    }

    /// Takes item `id` out of `node`'s networks, into `taken` unless null.
    bool RemoveFrom(Node& node, Id id, Item* taken)
    {
        for (auto it = node.items.begin(); it != node.items.end(); ++it)
            if (it->id == id)
            {
                if (taken != nullptr)
                    *taken = std::move(it->item);
                node.items.erase(it);
                --m_size;
                return true;
            }
        for (auto it = node.children.begin(); it != node.children.end(); ++it)
            if (RemoveFrom(it->second, id, taken))
            {
                if (Empty(it->second))
                    node.children.erase(it);
                return true;
            }
        return false;
    }

    Node m_root;
    std::size_t m_size = 0;
    Id m_lastId = 0;
};

} // namespace scoreserver

#endif // SCORESERVER_FAIRQUEUE_HPP
