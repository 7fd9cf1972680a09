#pragma once

#include "seq/util/nsSeqCache.h"

namespace nsSeqList {

// By nsSeqCache::emCacheID: the attract loop's models, textures and images; the bike
// select's models and images; the selection screens' images and the five course preview
// models; the ranking screen's fonts and images.
extern const nsSeqCache::stFileList SeqList[nsSeqCache::CACHE_ID_NUM];

}  // namespace nsSeqList
