/*
 * Where the message senders in assembly find a class's method cache: plain defines, so that the
 * senders can include them too. MethodCache.cpp and ObjcClass.h check each one at compile time.
 */
#pragma once

#define OBJC_CLASS_CACHE_OFFSET 48   /* objc_class::cache, whose table pointer comes first */
#define OBJC_CACHE_TABLE_MASK 0      /* MethodCache::Table::mask */
#define OBJC_CACHE_TABLE_BUCKETS 16  /* MethodCache::Table::buckets, a plain pointer */
#define OBJC_CACHE_BUCKET_SHIFT 4    /* a bucket: the selector, then the implementation */
#define OBJC_CACHE_HASH_MULTIPLIER 0x9E3779B97F4A7C15
