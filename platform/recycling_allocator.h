#pragma once
// An allocator that keeps freed single elements for the next allocation instead of giving them back
// to the heap: for node containers whose entries come and go every frame (contacts, an enemy's
// statuses), so a busy battle allocates nothing once warmed up.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <new>
#include <utility>
#include <vector>

template <class T> struct RecyclingAllocator
{
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U> RecyclingAllocator(const RecyclingAllocator<U>&) {}

    // Single elements come from blocks, the first of kFirstBlock and each as large as all before it,
    // so containers that reach new highs of entries reach the heap once per doubling, not for each.
    static constexpr std::size_t kFirstBlock = 64;

    T* allocate(std::size_t n)
    {
        if (n != 1)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        std::vector<T*>& free = FreeList();
        if (free.empty())
        {
            std::size_t& made = Made();
            const std::size_t count = std::max(kFirstBlock, made);
            T* block = static_cast<T*>(::operator new(count * sizeof(T)));
            Blocks().push_back(block);
            made += count;
            free.reserve(made);
            for (std::size_t i = count; i-- > 0;)
                free.push_back(block + i);
        }
        T* p = free.back();
        free.pop_back();
        return p;
    }
    void deallocate(T* p, std::size_t n)
    {
        if (n == 1)
            FreeList().push_back(p);
        else
            ::operator delete(p);
    }
    static std::vector<T*>& FreeList()
    {
        // Never freed, and reachable to the end: nodes may outlive any container.
        static auto* list = new std::vector<T*>;
        return *list;
    }
    static std::vector<T*>& Blocks()
    {
        static auto* blocks = new std::vector<T*>; // kept like the free list
        return *blocks;
    }
    static std::size_t& Made()
    {
        static std::size_t made = 0; // elements in all blocks
        return made;
    }
    template <class U> bool operator==(const RecyclingAllocator<U>&) const { return true; }
};

template <class Key, class Value>
using RecyclingMap = std::map<Key, Value, std::less<Key>, RecyclingAllocator<std::pair<const Key, Value>>>;
