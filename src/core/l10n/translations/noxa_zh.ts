<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh">
<context>
    <name>AboutSettings</name>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>All cached data will be deleted. Continue?</source>
        <translation>所有缓存数据都将被删除。是否继续？</translation>
    </message>
    <message>
        <source>Clear All Cache</source>
        <translation>清除全部缓存</translation>
    </message>
    <message>
        <source>Clear Image Cache</source>
        <translation>清除图片缓存</translation>
    </message>
    <message>
        <source>Cache Management</source>
        <translation>缓存管理</translation>
    </message>
    <message>
        <source>Database Cache</source>
        <translation>数据库缓存</translation>
    </message>
    <message>
        <source>Image Cache</source>
        <translation>图片缓存</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>总计</translation>
    </message>
    <message>
        <source>App Info</source>
        <translation>应用信息</translation>
    </message>
    <message>
        <source>App Name</source>
        <translation>应用名称</translation>
    </message>
    <message>
        <source>App Version</source>
        <translation>应用版本</translation>
    </message>
    <message>
        <source>Qt Version</source>
        <translation>Qt 版本</translation>
    </message>
    <message>
        <source>Media Engine</source>
        <translation>媒体引擎</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>OS Version</source>
        <translation>系统版本</translation>
    </message>
    <message>
        <source>Build Mode</source>
        <translation>构建模式</translation>
    </message>
    <message>
        <source>Flavor</source>
        <translation>版本类型</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>No log files found</source>
        <translation>未找到日志文件</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
</context>
<context>
    <name>AddExternalPlayerDialog</name>
    <message>
        <source>Executable Path</source>
        <translation>可执行文件路径</translation>
    </message>
    <message>
        <source>Add External Player</source>
        <translation>添加外部播放器</translation>
    </message>
    <message>
        <source>Player Name</source>
        <translation>播放器名称</translation>
    </message>
    <message>
        <source>e.g. VLC</source>
        <translation>例如 VLC</translation>
    </message>
    <message>
        <source>e.g. /usr/bin/vlc</source>
        <translation>例如 /usr/bin/vlc</translation>
    </message>
    <message>
        <source>Argument Template</source>
        <translation>参数模板</translation>
    </message>
    <message>
        <source>e.g. </source>
        <translation>例如 </translation>
    </message>
    <message>
        <source>Use {url} as the video stream URL</source>
        <translation>用 {url} 表示视频流地址</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>AppDrawer</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>My Media</source>
        <translation>我的媒体</translation>
    </message>
    <message>
        <source>Load Failed</source>
        <translation>加载失败</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Exit App</source>
        <translation>退出应用</translation>
    </message>
</context>
<context>
    <name>AppHeader</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Open navigation menu</source>
        <translation>打开导航菜单</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Exit Fullscreen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>全屏</translation>
    </message>
</context>
<context>
    <name>AppLayout</name>
    <message>
        <source>Press again to exit</source>
        <translation>再按一次退出</translation>
    </message>
</context>
<context>
    <name>AvatarCameraDialog</name>
    <message>
        <source>Failed to upload avatar: </source>
        <translation>上传头像失败：</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>拍照</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>AvatarOptionsSheet</name>
    <message>
        <source>Choose from Gallery</source>
        <translation>从相册选择</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>拍照</translation>
    </message>
    <message>
        <source>Remove Avatar</source>
        <translation>移除头像</translation>
    </message>
</context>
<context>
    <name>ChangePasswordDialog</name>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Current Password</source>
        <translation>当前密码</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新密码</translation>
    </message>
    <message>
        <source>Confirm New Password</source>
        <translation>确认新密码</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>DanmakuApiUrlDialog</name>
    <message>
        <source>Custom API URL</source>
        <translation>自定义 API 地址</translation>
    </message>
    <message>
        <source>Leave blank to use official API. For custom API, enter full URL (e.g., %1)</source>
        <translation>留空则使用官方 API。自定义 API 请输入完整地址（例如 %1）</translation>
    </message>
    <message>
        <source>Enter a full http:// or https:// address, or leave the field blank.</source>
        <translation>请输入完整的 http:// 或 https:// 地址，或留空。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>DanmakuDiscardDialog</name>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Tip: there are unsaved changes. Discard them?</source>
        <translation>提示：有未保存的更改，确定要放弃吗？</translation>
    </message>
</context>
<context>
    <name>DanmakuFilterDialog</name>
    <message>
        <source>Danmaku Filter</source>
        <translation>弹幕过滤</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>关键词</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>No blocked keywords</source>
        <translation>没有屏蔽的关键词</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>DanmakuKeywordEditor</name>
    <message>
        <source>Enter keyword</source>
        <translation>输入关键词</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>DanmakuLinkRow</name>
    <message>
        <source>Restore Default</source>
        <translation>恢复默认</translation>
    </message>
</context>
<context>
    <name>DanmakuPanel</name>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n 条</numerusform>
        </translation>
    </message>
    <message>
        <source>Switched to: %1 - %2</source>
        <translation>已切换到：%1 - %2</translation>
    </message>
    <message>
        <source>Load failed</source>
        <translation>加载失败</translation>
    </message>
    <message>
        <source>DanDan Play</source>
        <translation>弹弹Play</translation>
    </message>
    <message>
        <source>Bilibili</source>
        <translation>B站</translation>
    </message>
    <message>
        <source>iQIYI</source>
        <translation>爱奇艺</translation>
    </message>
    <message>
        <source>Youku</source>
        <translation>优酷</translation>
    </message>
    <message>
        <source>Tencent Video</source>
        <translation>腾讯视频</translation>
    </message>
    <message>
        <source>Mango TV</source>
        <translation>芒果TV</translation>
    </message>
    <message>
        <source>Migu Video</source>
        <translation>咪咕视频</translation>
    </message>
    <message>
        <source>Sohu Video</source>
        <translation>搜狐视频</translation>
    </message>
    <message>
        <source>LeTV</source>
        <translation>乐视视频</translation>
    </message>
    <message>
        <source>Xigua Video</source>
        <translation>西瓜视频</translation>
    </message>
    <message>
        <source>Maiduidui</source>
        <translation>埋堆堆</translation>
    </message>
    <message>
        <source>Renren TV</source>
        <translation>人人视频</translation>
    </message>
    <message>
        <source>Hanjutv</source>
        <translation>韩剧TV</translation>
    </message>
    <message>
        <source>Bahamut</source>
        <translation>巴哈姆特</translation>
    </message>
    <message numerus="yes">
        <source>%n episode(s)</source>
        <translation>
            <numerusform>%n 集</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n result(s)</source>
        <translation>
            <numerusform>%n 个结果</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DanmakuPanelInfoTab</name>
    <message>
        <source>Current Danmaku Source</source>
        <translation>当前弹幕源</translation>
    </message>
    <message>
        <source>No Source Matched</source>
        <translation>未匹配弹幕源</translation>
    </message>
    <message>
        <source>No danmaku source matched, please search and match in Manual Match tab</source>
        <translation>未匹配到弹幕源，请在“手动匹配”中搜索并匹配</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>番剧</translation>
    </message>
    <message>
        <source>Episode</source>
        <translation>剧集</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>平台</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>数量</translation>
    </message>
    <message>
        <source>Quick Actions</source>
        <translation>快捷操作</translation>
    </message>
    <message>
        <source>Manual Match</source>
        <translation>手动匹配</translation>
    </message>
    <message>
        <source>Adjust Style</source>
        <translation>调整样式</translation>
    </message>
</context>
<context>
    <name>DanmakuPanelMatchTab</name>
    <message>
        <source>Enter anime name to search</source>
        <translation>输入番剧名称搜索</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Search Sources</source>
        <translation>搜索源</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>全不选</translation>
    </message>
</context>
<context>
    <name>DanmakuPanelResultRow</name>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
</context>
<context>
    <name>DanmakuPanelStyleTab</name>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Display Area</source>
        <translation>显示区域</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>Filter Settings</source>
        <translation>屏蔽设置</translation>
    </message>
    <message>
        <source>Hide Top</source>
        <translation>屏蔽顶部</translation>
    </message>
    <message>
        <source>Hide Bottom</source>
        <translation>屏蔽底部</translation>
    </message>
    <message>
        <source>Hide Scrolling</source>
        <translation>屏蔽滚动</translation>
    </message>
</context>
<context>
    <name>DanmakuPlayerSettings</name>
    <message>
        <source>Danmaku Settings</source>
        <translation>弹幕设置</translation>
    </message>
    <message>
        <source>Danmaku Info</source>
        <translation>弹幕信息</translation>
    </message>
    <message>
        <source>Style Settings</source>
        <translation>样式设置</translation>
    </message>
    <message>
        <source>Manual Match</source>
        <translation>手动匹配</translation>
    </message>
</context>
<context>
    <name>DanmakuSearchController</name>
    <message>
        <source>No search source selected</source>
        <translation>未选择搜索源</translation>
    </message>
</context>
<context>
    <name>DanmakuSettingsPage</name>
    <message>
        <source>Basic Settings</source>
        <translation>基本设置</translation>
    </message>
    <message>
        <source>Enable Danmaku</source>
        <translation>启用弹幕</translation>
    </message>
    <message>
        <source>Show danmaku when playing video</source>
        <translation>播放视频时显示弹幕</translation>
    </message>
    <message>
        <source>Auto-open panel on match failure</source>
        <translation>匹配失败时自动打开面板</translation>
    </message>
    <message>
        <source>Automatically open the danmaku settings panel for manual configuration when auto-matching fails</source>
        <translation>自动匹配失败时自动打开弹幕设置面板以手动配置</translation>
    </message>
    <message>
        <source>Danmaku Source</source>
        <translation>弹幕来源</translation>
    </message>
    <message>
        <source>Priority Platform</source>
        <translation>优先平台</translation>
    </message>
    <message>
        <source>Studio Platform Sequential Match</source>
        <translation>制作公司平台依次匹配</translation>
    </message>
    <message>
        <source>When studio field maps to multiple platforms, try each platform in order after the first fails</source>
        <translation>当制作公司对应多个平台时，第一个失败后依次尝试其他平台</translation>
    </message>
    <message>
        <source>Fallback to All Platforms</source>
        <translation>回退到所有平台</translation>
    </message>
    <message>
        <source>Search all danmaku platforms when priority platforms fail</source>
        <translation>优先平台失败时搜索所有弹幕平台</translation>
    </message>
    <message>
        <source>Trailer Filter</source>
        <translation>预告片过滤</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>显示设置</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Speed Rate</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Display Area</source>
        <translation>显示区域</translation>
    </message>
    <message>
        <source>Chinese Conversion</source>
        <translation>简繁转换</translation>
    </message>
    <message>
        <source>Font Weight</source>
        <translation>字体粗细</translation>
    </message>
    <message>
        <source>Danmaku Border</source>
        <translation>弹幕描边</translation>
    </message>
    <message>
        <source>Add border effect to danmaku text</source>
        <translation>为弹幕文字添加描边效果</translation>
    </message>
    <message>
        <source>Border Size</source>
        <translation>描边大小</translation>
    </message>
    <message>
        <source>Filter Settings</source>
        <translation>过滤设置</translation>
    </message>
    <message>
        <source>Hide Top</source>
        <translation>隐藏顶部弹幕</translation>
    </message>
    <message>
        <source>Hide Bottom</source>
        <translation>隐藏底部弹幕</translation>
    </message>
    <message>
        <source>Hide Scrolling</source>
        <translation>隐藏滚动弹幕</translation>
    </message>
    <message>
        <source>Hide Color Danmaku</source>
        <translation>隐藏彩色弹幕</translation>
    </message>
    <message>
        <source>Only show white danmaku</source>
        <translation>仅显示白色弹幕</translation>
    </message>
    <message>
        <source>Danmaku Filter</source>
        <translation>弹幕过滤</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>Massive Danmaku Mode</source>
        <translation>海量弹幕模式</translation>
    </message>
    <message>
        <source>Show all danmaku without density limit</source>
        <translation>不限密度显示全部弹幕</translation>
    </message>
    <message>
        <source>Follow Video Speed</source>
        <translation>跟随视频速度</translation>
    </message>
    <message>
        <source>Danmaku speed changes with video playback speed</source>
        <translation>弹幕速度随视频播放速度变化</translation>
    </message>
    <message>
        <source>Show Energy Progress Bar</source>
        <translation>显示能量进度条</translation>
    </message>
    <message>
        <source>Show danmaku density line chart above video progress bar</source>
        <translation>在视频进度条上方显示弹幕密度折线图</translation>
    </message>
    <message>
        <source>Time Granularity</source>
        <translation>时间粒度</translation>
    </message>
    <message numerus="yes">
        <source>Count danmaku density every %n second(s)</source>
        <translation>
            <numerusform>每 %n 秒统计一次弹幕密度</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto Refresh</source>
        <translation>自动刷新</translation>
    </message>
    <message>
        <source>Refresh loaded danmaku periodically to maintain count</source>
        <translation>定期刷新已加载的弹幕以保持数量</translation>
    </message>
    <message>
        <source>Refresh Interval</source>
        <translation>刷新间隔</translation>
    </message>
    <message numerus="yes">
        <source>Refresh every %n second(s)</source>
        <translation>
            <numerusform>每 %n 秒刷新一次</numerusform>
        </translation>
    </message>
    <message>
        <source>Danmaku Duration</source>
        <translation>弹幕持续时间</translation>
    </message>
    <message>
        <source>Timeline Offset</source>
        <translation>时间轴偏移</translation>
    </message>
    <message>
        <source>Line Height</source>
        <translation>行高</translation>
    </message>
    <message>
        <source>API Settings</source>
        <translation>API 设置</translation>
    </message>
    <message>
        <source>Custom API URL</source>
        <translation>自定义 API 地址</translation>
    </message>
    <message>
        <source>Use Official API</source>
        <translation>使用官方 API</translation>
    </message>
</context>
<context>
    <name>DanmakuTrailerDialog</name>
    <message>
        <source>Trailer Filter Keywords</source>
        <translation>预告片过滤关键词</translation>
    </message>
    <message>
        <source>Episode titles containing these keywords will be treated as trailers and filtered:</source>
        <translation>标题包含这些关键词的剧集将被视为预告片并过滤：</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>DetailActionRow</name>
    <message>
        <source>Resume</source>
        <translation>继续播放</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
</context>
<context>
    <name>DetailCast</name>
    <message>
        <source>Cast</source>
        <translation>演员</translation>
    </message>
</context>
<context>
    <name>DetailChapters</name>
    <message>
        <source>Chapters</source>
        <translation>章节</translation>
    </message>
    <message>
        <source> chapters</source>
        <translation> 个章节</translation>
    </message>
</context>
<context>
    <name>DetailEpisodes</name>
    <message>
        <source>No episodes</source>
        <translation>没有剧集</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>剧集</translation>
    </message>
    <message>
        <source>Search episodes...</source>
        <translation>搜索剧集...</translation>
    </message>
    <message>
        <source> unplayed</source>
        <translation> 未播放</translation>
    </message>
    <message numerus="yes">
        <source>Found %n episode(s)</source>
        <translation>
            <numerusform>找到 %n 集</numerusform>
        </translation>
    </message>
    <message>
        <source>No matching episodes found</source>
        <translation>未找到匹配的剧集</translation>
    </message>
    <message>
        <source>Failed to load episodes: </source>
        <translation>剧集加载失败：</translation>
    </message>
</context>
<context>
    <name>DetailMediaInfo</name>
    <message>
        <source>Media Info</source>
        <translation>媒体信息</translation>
    </message>
    <message>
        <source>External Links</source>
        <translation>外部链接</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
</context>
<context>
    <name>DetailOverview</name>
    <message>
        <source>Overview</source>
        <translation>简介</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>显示更多</translation>
    </message>
</context>
<context>
    <name>DetailPage</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation>章节</translation>
    </message>
</context>
<context>
    <name>DetailSimilar</name>
    <message>
        <source>More Like This</source>
        <translation>相似推荐</translation>
    </message>
</context>
<context>
    <name>DetailVersionSelector</name>
    <message>
        <source>Versions</source>
        <translation>版本</translation>
    </message>
</context>
<context>
    <name>DisplaySettings</name>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Date &amp; Time Format</source>
        <translation>日期和时间格式</translation>
    </message>
    <message>
        <source>Layout Mode</source>
        <translation>布局模式</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Accent Color</source>
        <translation>强调色</translation>
    </message>
    <message>
        <source>Show logo as title on detail screen</source>
        <translation>在详情页用徽标代替标题</translation>
    </message>
    <message>
        <source>When a logo image is available, replace the title text on video, series and other detail screens. When no logo image is available, fall back to title text automatically.</source>
        <translation>有徽标图片时，在视频、剧集等详情页用它代替标题文字；没有徽标时自动显示标题文字。</translation>
    </message>
    <message>
        <source>Show poster on detail screen</source>
        <translation>在详情页显示海报</translation>
    </message>
    <message>
        <source>Choose to show the poster on the video detail screen, or hide it for a minimalist look with highlighted background.</source>
        <translation>选择在视频详情页显示海报，或隐藏海报以突出背景、获得简洁外观。</translation>
    </message>
    <message>
        <source>Enable Backdrop Images</source>
        <translation>启用背景图片</translation>
    </message>
    <message>
        <source>If enabled, backgrounds will display backdrop images on certain pages when browsing media libraries.</source>
        <translation>启用后，浏览媒体库时部分页面的背景会显示背景图片。</translation>
    </message>
    <message>
        <source>Enable Home Recommendations</source>
        <translation>启用首页推荐</translation>
    </message>
    <message>
        <source>Display auto-rotating featured content on the home page for an immersive browsing experience.</source>
        <translation>在首页展示自动轮播的精选内容，带来沉浸式浏览体验。</translation>
    </message>
    <message>
        <source>Carousel Algorithm</source>
        <translation>轮播算法</translation>
    </message>
</context>
<context>
    <name>EmbyTitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>ExternalPlayerLauncher</name>
    <message>
        <source>No playable media source</source>
        <translation>未找到可播放的媒体源</translation>
    </message>
    <message>
        <source>%1: no program is set</source>
        <translation>%1 可执行文件路径未配置</translation>
    </message>
    <message>
        <source>%1: program not found</source>
        <translation>%1 可执行文件不存在</translation>
    </message>
    <message>
        <source>Unable to start %1</source>
        <translation>无法启动 %1</translation>
    </message>
    <message>
        <source>Unable to launch the external player</source>
        <translation>外部播放器启动失败</translation>
    </message>
</context>
<context>
    <name>ExternalPlayerSettingsPage</name>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>No external players available</source>
        <translation>没有可用的外部播放器</translation>
    </message>
    <message>
        <source>Executable Path</source>
        <translation>可执行文件路径</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>内置</translation>
    </message>
    <message>
        <source>Click to select executable...</source>
        <translation>点击选择可执行文件…</translation>
    </message>
    <message>
        <source>Add Custom Player</source>
        <translation>添加自定义播放器</translation>
    </message>
    <message>
        <source>Tip: Delete %1?</source>
        <translation>提示：删除 %1？</translation>
    </message>
</context>
<context>
    <name>HomeBottomBand</name>
    <message>
        <source>My Media</source>
        <translation>我的媒体</translation>
    </message>
    <message>
        <source>Continue Watching</source>
        <translation>继续观看</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>继续收听</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>接下来</translation>
    </message>
    <message>
        <source>Latest %1</source>
        <translation>最新 %1</translation>
    </message>
</context>
<context>
    <name>HomeContent</name>
    <message>
        <source>Error: </source>
        <translation>错误：</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>加载失败：</translation>
    </message>
</context>
<context>
    <name>HomeFavorites</name>
    <message>
        <source>Favorite Movies</source>
        <translation>收藏的电影</translation>
    </message>
    <message>
        <source>Favorite Series</source>
        <translation>收藏的剧集</translation>
    </message>
    <message>
        <source>Favorite Episodes</source>
        <translation>收藏的单集</translation>
    </message>
    <message>
        <source>Favorite Collections</source>
        <translation>收藏的合集</translation>
    </message>
</context>
<context>
    <name>HomeHeroInfo</name>
    <message>
        <source>View Details</source>
        <translation>查看详情</translation>
    </message>
</context>
<context>
    <name>HomeMyMediaRow</name>
    <message>
        <source>My Media</source>
        <translation>我的媒体</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>收藏</translation>
    </message>
</context>
<context>
    <name>HomeSections</name>
    <message>
        <source>Continue Watching</source>
        <translation>继续观看</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>继续收听</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>接下来</translation>
    </message>
    <message>
        <source>Latest %1</source>
        <translation>最新 %1</translation>
    </message>
</context>
<context>
    <name>HomescreenSettings</name>
    <message>
        <source>Load Failed</source>
        <translation>加载失败</translation>
    </message>
    <message>
        <source>Home Screen</source>
        <translation>主屏幕</translation>
    </message>
    <message>
        <source>The home screen settings could not be loaded, so they cannot be changed now.</source>
        <translation>无法加载主屏幕设置，暂时无法更改。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Home Screen Module </source>
        <translation>主屏幕模块 </translation>
    </message>
    <message>
        <source>Library Order</source>
        <translation>媒体库顺序</translation>
    </message>
    <message>
        <source>Drag and drop to reorganize the order of your libraries. This setting only applies to the current user.</source>
        <translation>拖放以调整媒体库的顺序。此设置仅对当前用户生效。</translation>
    </message>
    <message>
        <source>Hide watched content in Latest Media</source>
        <translation>在最新媒体中隐藏已观看内容</translation>
    </message>
</context>
<context>
    <name>ImageEditController</name>
    <message>
        <source>Cannot read the file: %1</source>
        <translation>无法读取文件：%1</translation>
    </message>
    <message>
        <source>The image is larger than %1 MB</source>
        <translation>图片超过 %1 MB</translation>
    </message>
</context>
<context>
    <name>LibraryContextMenu</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>随机播放</translation>
    </message>
</context>
<context>
    <name>LibraryFilterBar</name>
    <message numerus="yes">
        <source>Total %n item(s)</source>
        <translation>
            <numerusform>共 %n 项</numerusform>
        </translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>随机播放</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>筛选</translation>
    </message>
</context>
<context>
    <name>LibraryFilterDialog</name>
    <message>
        <source>Filter</source>
        <translation>筛选</translation>
    </message>
    <message>
        <source>Play Status</source>
        <translation>播放状态</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年份</translation>
    </message>
    <message>
        <source>Studio</source>
        <translation>工作室</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>LibraryPage</name>
    <message>
        <source>No Content</source>
        <translation>暂无内容</translation>
    </message>
    <message>
        <source>No items found in this library</source>
        <translation>此媒体库中没有找到项目</translation>
    </message>
    <message>
        <source>Clear Filters</source>
        <translation>清除筛选</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>LibraryListFooter</name>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>LibrarySortMenu</name>
    <message>
        <source>Sort by</source>
        <translation>排序方式</translation>
    </message>
</context>
<context>
    <name>LogFilesDialog</name>
    <message>
        <source>Logs</source>
        <translation>日志</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>Connect to Server</source>
        <translation>连接服务器</translation>
    </message>
    <message>
        <source>Select User</source>
        <translation>选择用户</translation>
    </message>
    <message>
        <source>Sign in to your account</source>
        <translation>登录您的账户</translation>
    </message>
    <message>
        <source>Select Server</source>
        <translation>选择服务器</translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>服务器地址</translation>
    </message>
    <message>
        <source>e.g. %1 %2 %3</source>
        <translation>例如 %1 %2 %3</translation>
    </message>
    <message>
        <source>or</source>
        <translation>或</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Select Account</source>
        <translation>选择账户</translation>
    </message>
    <message>
        <source>Manual Login</source>
        <translation>手动登录</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Select Existing Server</source>
        <translation>选择已有服务器</translation>
    </message>
    <message>
        <source>Change Server</source>
        <translation>切换服务器</translation>
    </message>
</context>
<context>
    <name>MediaContextMenu</name>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>取消收藏</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>添加到收藏</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>下一集</translation>
    </message>
    <message>
        <source>Play with</source>
        <translation>使用以下播放器播放</translation>
    </message>
    <message>
        <source>Refresh Metadata</source>
        <translation>刷新元数据</translation>
    </message>
    <message>
        <source>Edit Metadata</source>
        <translation>编辑元数据</translation>
    </message>
    <message>
        <source>Unable to get item info</source>
        <translation>无法获取项目信息</translation>
    </message>
    <message>
        <source>Identify/Match</source>
        <translation>识别/匹配</translation>
    </message>
    <message>
        <source>Edit Images</source>
        <translation>编辑图片</translation>
    </message>
</context>
<context>
    <name>MetadataConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MetadataEditDialog</name>
    <message>
        <source>Edit Metadata</source>
        <translation>编辑元数据</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Original Title</source>
        <translation>原始标题</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年份</translation>
    </message>
    <message>
        <source>Enter a year such as 2019</source>
        <translation>请输入年份，例如 2019</translation>
    </message>
    <message>
        <source>Tagline</source>
        <translation>标语</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>简介</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>MetadataIdentifyDialog</name>
    <message>
        <source>Identify Metadata</source>
        <translation>识别元数据</translation>
    </message>
    <message>
        <source>Search Name</source>
        <translation>搜索名称</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年份</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>未找到结果</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>MetadataImageCardMenu</name>
    <message>
        <source>Remote Search</source>
        <translation>远程搜索</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Upload Image</source>
        <translation>上传图片</translation>
    </message>
    <message>
        <source>Add from URL</source>
        <translation>从 URL 添加</translation>
    </message>
    <message>
        <source>Open in New Window</source>
        <translation>在新窗口中打开</translation>
    </message>
</context>
<context>
    <name>MetadataImageEditDialog</name>
    <message>
        <source>Delete this image?</source>
        <translation>删除此图片？</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Upload Image</source>
        <translation>上传图片</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Edit Images</source>
        <translation>编辑图片</translation>
    </message>
    <message>
        <source>Backdrop</source>
        <translation>背景</translation>
    </message>
</context>
<context>
    <name>MetadataRefreshDialog</name>
    <message>
        <source>Refresh Metadata</source>
        <translation>刷新元数据</translation>
    </message>
    <message>
        <source>Refresh Mode</source>
        <translation>刷新模式</translation>
    </message>
    <message>
        <source>Search for missing metadata</source>
        <translation>搜索缺少的元数据</translation>
    </message>
    <message>
        <source>Replace all metadata</source>
        <translation>替换所有元数据</translation>
    </message>
    <message>
        <source>Choose how to refresh metadata for this item.</source>
        <translation>选择如何刷新此项目的元数据。</translation>
    </message>
    <message>
        <source>Replace existing images</source>
        <translation>替换现有图片</translation>
    </message>
    <message>
        <source>Download new images to replace existing ones</source>
        <translation>下载新图片替换现有图片</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
</context>
<context>
    <name>MetadataRemoteImageDialog</name>
    <message>
        <source>Source</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>All Languages</source>
        <translation>所有语言</translation>
    </message>
    <message>
        <source>Remote Search</source>
        <translation>远程搜索</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>未找到结果</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MetadataRules</name>
    <message>
        <source>Poster</source>
        <translation>海报</translation>
    </message>
    <message>
        <source>Backdrop</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>缩略图</translation>
    </message>
    <message>
        <source>Banner</source>
        <translation>横幅</translation>
    </message>
    <message>
        <source>Art</source>
        <translation>艺术图</translation>
    </message>
    <message>
        <source>Disc</source>
        <translation>光盘</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>章节</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>%1 - %2 votes</source>
        <translation>%1 - 共%2票</translation>
    </message>
    <message>
        <source>Unrated</source>
        <translation>未分级</translation>
    </message>
</context>
<context>
    <name>MetadataUrlDialog</name>
    <message>
        <source>Add from URL</source>
        <translation>从 URL 添加</translation>
    </message>
    <message>
        <source>Enter image URL</source>
        <translation>输入图片 URL</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Set URL</source>
        <translation>设置 URL</translation>
    </message>
</context>
<context>
    <name>NextEpisodePrompt</name>
    <message>
        <source>Playing next episode</source>
        <translation>即将播放下一集</translation>
    </message>
    <message>
        <source>Episode %1</source>
        <translation>第%1集</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Skip to Next</source>
        <translation>跳转下一集</translation>
    </message>
</context>
<context>
    <name>PersonPage</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>简介</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>显示更多</translation>
    </message>
    <message>
        <source>Filmography</source>
        <translation>作品列表</translation>
    </message>
    <message>
        <source>Age %1</source>
        <translation>%1岁</translation>
    </message>
    <message>
        <source>MMMM d, yyyy</source>
        <translation>yyyy年M月d日</translation>
    </message>
    <message>
        <source>Unknown year</source>
        <translation>未知年份</translation>
    </message>
</context>
<context>
    <name>PlaybackSettings</name>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Preferred Audio Language</source>
        <translation>首选音频语言</translation>
    </message>
    <message>
        <source>Play Default Audio Track</source>
        <translation>播放默认音轨</translation>
    </message>
    <message>
        <source>Always play the default audio track regardless of language preference.</source>
        <translation>无论语言偏好如何，始终播放默认音轨。</translation>
    </message>
    <message>
        <source>Remember Selected Audio Track</source>
        <translation>记住所选音轨</translation>
    </message>
    <message>
        <source>Remember the last used audio track for each item and automatically select it on next playback.</source>
        <translation>记住每个项目上次使用的音轨，下次播放时自动选择。</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Video Quality</source>
        <translation>视频质量</translation>
    </message>
    <message>
        <source>Buffer Mode</source>
        <translation>缓冲模式</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>Seek Forward Length (seconds)</source>
        <translation>快进时长（秒）</translation>
    </message>
    <message>
        <source>Seek Back Length (seconds)</source>
        <translation>快退时长（秒）</translation>
    </message>
    <message>
        <source>Enable Cinema Mode</source>
        <translation>启用影院模式</translation>
    </message>
    <message>
        <source>Prompt before next episode</source>
        <translation>播放下一集前提示</translation>
    </message>
    <message>
        <source>Show confirmation prompt when playback reaches 90%.</source>
        <translation>播放到 90% 时显示确认提示。</translation>
    </message>
    <message>
        <source>Prompt If Still Watching</source>
        <translation>询问是否仍在观看</translation>
    </message>
</context>
<context>
    <name>PlayerBottomControls</name>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>下一集</translation>
    </message>
    <message>
        <source>Disable Danmaku</source>
        <translation>关闭弹幕</translation>
    </message>
    <message>
        <source>Enable Danmaku</source>
        <translation>打开弹幕</translation>
    </message>
    <message>
        <source>Danmaku Settings</source>
        <translation>弹幕设置</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Audio Track</source>
        <translation>音轨</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>Playback Speed</source>
        <translation>播放速度</translation>
    </message>
    <message>
        <source>Exit Fullscreen</source>
        <translation>退出全屏</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>PlayerBufferInfoController</name>
    <message>
        <source>Buffering</source>
        <translation>缓冲中</translation>
    </message>
</context>
<context>
    <name>PlayerErrorOverlay</name>
    <message>
        <source>Network Error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>Source Error</source>
        <translation>媒体源错误</translation>
    </message>
    <message>
        <source>Loading failed</source>
        <translation>加载失败</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Item Not Found</source>
        <translation>项目不存在</translation>
    </message>
</context>
<context>
    <name>PlayerPage</name>
    <message>
        <source>Network Error</source>
        <translation>网络错误</translation>
    </message>
</context>
<context>
    <name>PlayerSettingsPanelContent</name>
    <message>
        <source>Contain</source>
        <translation>适应</translation>
    </message>
    <message>
        <source>Cover</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Fill</source>
        <comment>video fit</comment>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>Original</source>
        <comment>video fit</comment>
        <translation>原始</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Fill</source>
        <comment>aspect ratio</comment>
        <translation>填充</translation>
    </message>
    <message>
        <source>Original</source>
        <comment>aspect ratio</comment>
        <translation>原始</translation>
    </message>
    <message>
        <source>Media Source</source>
        <translation>媒体源</translation>
    </message>
    <message>
        <source>Video Fit</source>
        <translation>画面缩放</translation>
    </message>
    <message>
        <source>Aspect Ratio</source>
        <translation>画面比例</translation>
    </message>
</context>
<context>
    <name>PlayerSidePanel</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>PlayerTopBar</name>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Playback Info</source>
        <translation>播放信息</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>投屏</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>PlayerOpenRules</name>
    <message>
        <source>The video could not be loaded</source>
        <translation>无法加载该视频</translation>
    </message>
    <message>
        <source>The video&apos;s format is not supported</source>
        <translation>不支持该视频的格式</translation>
    </message>
    <message>
        <source>The video holds nothing that can be played</source>
        <translation>该视频中没有可播放的内容</translation>
    </message>
    <message>
        <source>The player could not open the video</source>
        <translation>播放器无法打开该视频</translation>
    </message>
</context>
<context>
    <name>PlayerTrackController</name>
    <message>
        <source>Unable to play video, please check network connection or try another source</source>
        <translation>无法播放视频，请检查网络连接或尝试其他视频源</translation>
    </message>
    <message>
        <source>Unable to play video</source>
        <translation>无法播放视频</translation>
    </message>
</context>
<context>
    <name>PlaylistItemCard</name>
    <message>
        <source>Favorited</source>
        <translation>已收藏</translation>
    </message>
    <message>
        <source>Played</source>
        <translation>已播放</translation>
    </message>
</context>
<context>
    <name>QuickServerSelectDialog</name>
    <message>
        <source>Select Server</source>
        <translation>选择服务器</translation>
    </message>
    <message>
        <source>No servers added yet</source>
        <translation>尚未添加服务器</translation>
    </message>
    <message>
        <source>Tap &quot;Add Server&quot; button to add your first Emby server</source>
        <translation>点击“添加服务器”按钮添加您的第一个 Emby 服务器</translation>
    </message>
    <message>
        <source>Add New Server</source>
        <translation>添加新服务器</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>服务器地址</translation>
    </message>
    <message>
        <source>e.g. %1 %2 %3</source>
        <translation>例如 %1 %2 %3</translation>
    </message>
    <message>
        <source>or</source>
        <translation>或</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Confirm Delete</source>
        <translation>确认删除</translation>
    </message>
    <message>
        <source>Are you sure you want to delete server &quot;%1&quot;?</source>
        <translation>确定要删除服务器“%1”吗？</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>此操作无法撤销。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>ResumeHistoryPage</name>
    <message>
        <source>Continue Watching</source>
        <translation>继续观看</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n 项</numerusform>
        </translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>刷新列表</translation>
    </message>
    <message>
        <source>Recently Watched</source>
        <translation>最近观看</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>Sort by recently watched</source>
        <translation>按最近观看排序</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>加载失败：</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>No Playback History</source>
        <translation>暂无播放记录</translation>
    </message>
    <message>
        <source>Start watching some content and it will appear here</source>
        <translation>开始观看内容后，它们会显示在这里</translation>
    </message>
</context>
<context>
    <name>ScreenshotPopup</name>
    <message>
        <source>Screenshot Captured</source>
        <translation>截图已捕获</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Movie</source>
        <translation>电影</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>剧集</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>电影</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>SearchCategoryTabs</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>剧集</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>电影</translation>
    </message>
</context>
<context>
    <name>SearchHistorySection</name>
    <message>
        <source>History</source>
        <translation>搜索历史</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SearchPage</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>SearchView</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>推荐</translation>
    </message>
    <message>
        <source>No suggestions</source>
        <translation>暂无推荐</translation>
    </message>
    <message>
        <source>Search failed: </source>
        <translation>搜索失败：</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>No results found for</source>
        <translation>未找到相关结果：</translation>
    </message>
</context>
<context>
    <name>SettingsCategoryPage</name>
    <message>
        <source>No settings available</source>
        <translation>暂无可用设置</translation>
    </message>
</context>
<context>
    <name>SettingsConfirmDialog</name>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Settings could not be saved</source>
        <translation>设置无法保存</translation>
    </message>
</context>
<context>
    <name>ShortcutCaptureDialog</name>
    <message>
        <source>Tab moves between controls and cannot be a shortcut</source>
        <translation>Tab 键用于在控件之间切换，不能设为快捷键</translation>
    </message>
    <message>
        <source>Press any key to set shortcut</source>
        <translation>按任意键设置快捷键</translation>
    </message>
    <message>
        <source>Press ESC to cancel</source>
        <translation>按 ESC 取消</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
</context>
<context>
    <name>ShortcutSettingsPage</name>
    <message>
        <source>Shortcut Conflict</source>
        <translation>快捷键冲突</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>Reset Shortcuts</source>
        <translation>重置快捷键</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all shortcuts to default?</source>
        <translation>确定要将所有快捷键重置为默认值吗？</translation>
    </message>
    <message>
        <source>Shortcuts have been reset to default</source>
        <translation>快捷键已重置为默认值</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>基本设置</translation>
    </message>
    <message>
        <source>Seek Duration</source>
        <translation>快进快退时长</translation>
    </message>
    <message>
        <source>Volume Step</source>
        <translation>音量步进</translation>
    </message>
    <message>
        <source>Playback Settings</source>
        <translation>播放设置</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Media keys (play/pause, next, previous) are automatically supported and do not need to be configured.</source>
        <translation>媒体键（播放/暂停、下一首、上一首）已自动支持，无需配置。</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>Play/Pause</source>
        <translation>播放/暂停</translation>
    </message>
    <message>
        <source>Toggle play or pause state</source>
        <translation>切换播放或暂停</translation>
    </message>
    <message>
        <source>Seek Forward</source>
        <translation>快进</translation>
    </message>
    <message>
        <source>Seek forward by specified seconds</source>
        <translation>按设定秒数快进</translation>
    </message>
    <message>
        <source>Seek Backward</source>
        <translation>快退</translation>
    </message>
    <message>
        <source>Seek backward by specified seconds</source>
        <translation>按设定秒数快退</translation>
    </message>
    <message>
        <source>Volume Up</source>
        <translation>音量增大</translation>
    </message>
    <message>
        <source>Increase volume</source>
        <translation>增大音量</translation>
    </message>
    <message>
        <source>Volume Down</source>
        <translation>音量减小</translation>
    </message>
    <message>
        <source>Decrease volume</source>
        <translation>减小音量</translation>
    </message>
    <message>
        <source>Toggle Fullscreen</source>
        <translation>切换全屏</translation>
    </message>
    <message>
        <source>Toggle player fullscreen state</source>
        <translation>切换播放器全屏状态</translation>
    </message>
    <message>
        <source>Toggle Mute</source>
        <translation>切换静音</translation>
    </message>
    <message>
        <source>Toggle mute state</source>
        <translation>切换静音状态</translation>
    </message>
    <message>
        <source>Previous Episode</source>
        <translation>上一集</translation>
    </message>
    <message>
        <source>Play previous episode</source>
        <translation>播放上一集</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>下一集</translation>
    </message>
    <message>
        <source>Play next episode</source>
        <translation>播放下一集</translation>
    </message>
    <message>
        <source>Toggle Danmaku</source>
        <translation>切换弹幕</translation>
    </message>
    <message>
        <source>Toggle danmaku display</source>
        <translation>显示或隐藏弹幕</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Go back to previous page or close dialog</source>
        <translation>返回上一页或关闭对话框</translation>
    </message>
    <message>
        <source>Open Search</source>
        <translation>打开搜索</translation>
    </message>
    <message>
        <source>Open search page</source>
        <translation>打开搜索页面</translation>
    </message>
    <message>
        <source>Window Fullscreen</source>
        <translation>窗口全屏</translation>
    </message>
    <message>
        <source>Toggle window fullscreen state</source>
        <translation>切换窗口全屏状态</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Capture current playback frame</source>
        <translation>截取当前播放画面</translation>
    </message>
    <message>
        <source>Show Info</source>
        <translation>显示信息</translation>
    </message>
    <message>
        <source>Show playback information panel</source>
        <translation>显示播放信息面板</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Settings could not be read; defaults apply</source>
        <translation>无法读取设置，已改用默认设置</translation>
    </message>
    <message>
        <source>The old file was kept as %1</source>
        <translation>原文件已保留为 %1</translation>
    </message>
    <message>
        <source>settings (%1)</source>
        <translation>设置（%1）</translation>
    </message>
    <message>
        <source>cache (%1)</source>
        <translation>缓存（%1）</translation>
    </message>
    <message>
        <source>artwork (%1)</source>
        <translation>图片缓存（%1）</translation>
    </message>
    <message>
        <source>Some data cannot be saved on this computer</source>
        <translation>部分数据无法保存在这台电脑上</translation>
    </message>
    <message>
        <source>Shader caching is off</source>
        <translation>着色器缓存已关闭</translation>
    </message>
    <message>
        <source>The cache folder %1 cannot be written or is full: pages may take a little longer to appear.</source>
        <translation>缓存文件夹 %1 无法写入或已满：页面显示可能会稍慢。</translation>
    </message>
</context>
<context>
    <name>SubtitlePanelContent</name>
    <message>
        <source>Subtitle</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Style Settings</source>
        <translation>样式设置</translation>
    </message>
</context>
<context>
    <name>SubtitlePreviewWidget</name>
    <message>
        <source>This is subtitle preview</source>
        <translation>这是字幕预览</translation>
    </message>
</context>
<context>
    <name>SubtitleSettings</name>
    <message>
        <source>Reset Subtitle Settings</source>
        <translation>重置字幕设置</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all subtitle appearance settings to default?</source>
        <translation>确定要将所有字幕外观设置重置为默认值吗？</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>基本设置</translation>
    </message>
    <message>
        <source>Subtitle Language Preference</source>
        <translation>字幕语言偏好</translation>
    </message>
    <message>
        <source>Select preferred subtitle language. Auto will choose matching subtitles based on audio language.</source>
        <translation>选择首选字幕语言。自动会根据音频语言选择匹配的字幕。</translation>
    </message>
    <message>
        <source>Subtitle Mode</source>
        <translation>字幕模式</translation>
    </message>
    <message>
        <source>Choose how subtitles are displayed.</source>
        <translation>选择字幕的显示方式。</translation>
    </message>
    <message>
        <source>Burn Subtitles</source>
        <translation>烧录字幕</translation>
    </message>
    <message>
        <source>Enable Subtitle Preview</source>
        <translation>启用字幕预览</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>文字大小</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>文字颜色</translation>
    </message>
    <message>
        <source>Shadow Effect</source>
        <translation>阴影效果</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>描边颜色</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>描边宽度</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Background Opacity</source>
        <translation>背景不透明度</translation>
    </message>
    <message>
        <source>Position Settings</source>
        <translation>位置设置</translation>
    </message>
    <message>
        <source>Bottom Position</source>
        <translation>底部位置</translation>
    </message>
    <message>
        <source>Reset to Default</source>
        <translation>恢复默认</translation>
    </message>
</context>
<context>
    <name>SubtitleStylePanel</name>
    <message>
        <source>Smaller</source>
        <translation>特小</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Larger</source>
        <translation>特大</translation>
    </message>
    <message>
        <source>Extra Large</source>
        <translation>巨大</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Raised</source>
        <translation>凸起</translation>
    </message>
    <message>
        <source>Depressed</source>
        <translation>凹陷</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>均匀</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>投影</translation>
    </message>
    <message>
        <source>Quick Adjust</source>
        <translation>快速调整</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>文字大小</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>文字颜色</translation>
    </message>
    <message>
        <source>Shadow Effect</source>
        <translation>阴影效果</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>描边颜色</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>描边宽度</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Position Settings</source>
        <translation>位置设置</translation>
    </message>
    <message>
        <source>Bottom Position</source>
        <translation>底部位置</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>New Version Available</source>
        <translation>发现新版本</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>稍后</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
</context>
<context>
    <name>UserMenu</name>
    <message>
        <source>Sign Out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Switch User</source>
        <translation>切换用户</translation>
    </message>
    <message>
        <source>Switch Server</source>
        <translation>切换服务器</translation>
    </message>
</context>
<context>
    <name>UserSettings</name>
    <message>
        <source>Choose from Gallery</source>
        <translation>从相册选择</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Remove Avatar</source>
        <translation>移除头像</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>已登录</translation>
    </message>
    <message>
        <source>Basic Information</source>
        <translation>基本信息</translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation>显示名称</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Change Avatar</source>
        <translation>更换头像</translation>
    </message>
    <message>
        <source>Server Information</source>
        <translation>服务器信息</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>服务器</translation>
    </message>
    <message>
        <source>Server Version</source>
        <translation>服务器版本</translation>
    </message>
    <message>
        <source>User ID</source>
        <translation>用户 ID</translation>
    </message>
    <message>
        <source>Tip: %1?</source>
        <translation>提示：%1？</translation>
    </message>
</context>
<context>
    <name>UserSwitchDialog</name>
    <message>
        <source>Switch User</source>
        <translation>切换用户</translation>
    </message>
    <message>
        <source>No public users available</source>
        <translation>没有可用的公开用户</translation>
    </message>
    <message>
        <source>Current User</source>
        <translation>当前用户</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>登录</translation>
    </message>
</context>
<context>
    <name>Library</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Date Added</source>
        <translation>添加日期</translation>
    </message>
    <message>
        <source>Release Date</source>
        <translation>发行日期</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>评分</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年份</translation>
    </message>
    <message>
        <source>Runtime</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>Critic Rating</source>
        <translation>影评人评分</translation>
    </message>
    <message>
        <source>Date Played</source>
        <translation>播放日期</translation>
    </message>
    <message>
        <source>Play Count</source>
        <translation>播放次数</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>随机</translation>
    </message>
    <message>
        <source>Last Content Added</source>
        <translation>最近添加内容</translation>
    </message>
    <message>
        <source>Last Content Premiere</source>
        <translation>最近首播内容</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>电影</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>推荐</translation>
    </message>
    <message>
        <source>Trailers</source>
        <translation>预告片</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>收藏</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Shows</source>
        <translation>节目</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>即将播出</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>电视网</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>剧集</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Unplayed</source>
        <translation>未播放</translation>
    </message>
    <message>
        <source>Played</source>
        <translation>已播放</translation>
    </message>
    <message>
        <source> min</source>
        <translation> 分钟</translation>
    </message>
    <message>
        <source>h </source>
        <translation>小时 </translation>
    </message>
    <message>
        <source>m</source>
        <translation>分钟</translation>
    </message>
</context>
<context>
    <name>noxa::AboutController</name>
    <message>
        <source>Cache cleared with errors</source>
        <translation>缓存已清除，但出现错误</translation>
    </message>
    <message>
        <source>Cache cleared successfully</source>
        <translation>缓存已清除</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>已是最新版本</translation>
    </message>
    <message>
        <source>Could not check for updates. Check your network and try again.</source>
        <translation>无法检查更新，请检查网络后重试。</translation>
    </message>
    <message>
        <source>Could not clear the image cache</source>
        <translation>无法清除图片缓存</translation>
    </message>
</context>
<context>
    <name>noxa::AppNavigation</name>
    <message>
        <source>This page is not available yet</source>
        <translation>此页面暂不可用</translation>
    </message>
</context>
<context>
    <name>noxa::AsyncListModel</name>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
</context>
<context>
    <name>noxa::DanmakuSettingsPageModel</name>
    <message>
        <source>Bilibili</source>
        <translation>哔哩哔哩</translation>
    </message>
    <message>
        <source>Gamer (Bahamut)</source>
        <translation>巴哈姆特动画疯</translation>
    </message>
    <message>
        <source>iQIYI</source>
        <translation>爱奇艺</translation>
    </message>
    <message>
        <source>Tencent Video</source>
        <translation>腾讯视频</translation>
    </message>
    <message>
        <source>Youku</source>
        <translation>优酷</translation>
    </message>
    <message>
        <source>DanDan Play</source>
        <translation>弹弹play</translation>
    </message>
    <message>
        <source>No Filter</source>
        <translation>不过滤</translation>
    </message>
    <message>
        <source>Not Set</source>
        <translation>未设置</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>keywords, sources</comment>
        <translation>%1，%2</translation>
    </message>
    <message numerus="yes">
        <source>%n keyword(s)</source>
        <translation>
            <numerusform>%n 个关键词</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n source(s)</source>
        <translation>
            <numerusform>%n 个来源</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>noxa::DetailPageController</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>无法获取剧集列表</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>添加到收藏</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>从收藏中移除</translation>
    </message>
    <message>
        <source>Mark as Played</source>
        <translation>标记为已观看</translation>
    </message>
    <message>
        <source>Mark as Unplayed</source>
        <translation>标记为未观看</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>加载失败：</translation>
    </message>
    <message>
        <source>Studio</source>
        <translation>工作室</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>External Links</source>
        <translation>外部链接</translation>
    </message>
    <message>
        <source>Failed to open link: </source>
        <translation>无法打开链接：</translation>
    </message>
</context>
<context>
    <name>noxa::FilePicker</name>
    <message>
        <source>The folder picker cannot be opened</source>
        <translation>无法打开文件夹选择器</translation>
    </message>
    <message>
        <source>The file picker cannot be opened</source>
        <translation>无法打开文件选择器</translation>
    </message>
</context>
<context>
    <name>noxa::HomePageController</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>无法获取剧集列表</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>错误：</translation>
    </message>
</context>
<context>
    <name>noxa::ImageEditController</name>
    <message>
        <source>Image uploaded</source>
        <translation>图片已上传</translation>
    </message>
    <message>
        <source>Image deleted</source>
        <translation>图片已删除</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>未找到结果</translation>
    </message>
</context>
<context>
    <name>noxa::LibraryController</name>
    <message>
        <source>Load Failed: </source>
        <translation>加载失败：</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Load Failed</source>
        <translation>加载失败</translation>
    </message>
    <message>
        <source>Nothing to play</source>
        <translation>没有可播放的内容</translation>
    </message>
</context>
<context>
    <name>noxa::LoginController</name>
    <message>
        <source>Please enter server address</source>
        <translation>请输入服务器地址</translation>
    </message>
    <message>
        <source>Cannot connect to server, please check the address</source>
        <translation>无法连接到服务器，请检查地址</translation>
    </message>
    <message>
        <source>Connection failed: </source>
        <translation>连接失败：</translation>
    </message>
    <message>
        <source>Please enter username</source>
        <translation>请输入用户名</translation>
    </message>
    <message>
        <source>The server answered, but it could not be saved: </source>
        <translation>服务器已响应，但无法保存：</translation>
    </message>
</context>
<context>
    <name>noxa::MetadataEditController</name>
    <message>
        <source>Save failed: </source>
        <translation>保存失败：</translation>
    </message>
    <message>
        <source>Metadata saved</source>
        <translation>元数据已保存</translation>
    </message>
</context>
<context>
    <name>noxa::MetadataIdentifyController</name>
    <message>
        <source>Search failed: </source>
        <translation>搜索失败：</translation>
    </message>
    <message>
        <source>Apply failed: </source>
        <translation>应用失败：</translation>
    </message>
    <message>
        <source>Identification applied</source>
        <translation>识别结果已应用</translation>
    </message>
</context>
<context>
    <name>noxa::MetadataRefreshController</name>
    <message>
        <source>Refresh failed: </source>
        <translation>刷新失败：</translation>
    </message>
    <message>
        <source>Metadata refresh submitted</source>
        <translation>已提交元数据刷新</translation>
    </message>
</context>
<context>
    <name>noxa::PlaybackInfoModel</name>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>码率</translation>
    </message>
    <message>
        <source>Pixel Format</source>
        <translation>像素格式</translation>
    </message>
    <message>
        <source>Color Space</source>
        <translation>色彩空间</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>声道</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>采样率</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Container</source>
        <translation>封装格式</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>文件大小</translation>
    </message>
    <message>
        <source>Play Method</source>
        <translation>播放方式</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>File Path</source>
        <translation>文件路径</translation>
    </message>
    <message>
        <source>Playback Stats</source>
        <translation>播放统计</translation>
    </message>
    <message>
        <source>Cache Speed</source>
        <translation>缓存速度</translation>
    </message>
    <message>
        <source>Buffering</source>
        <translation>缓冲中</translation>
    </message>
    <message>
        <source>Cached Ahead</source>
        <translation>已缓存</translation>
    </message>
    <message>
        <source>Dropped Frames</source>
        <translation>丢帧</translation>
    </message>
    <message>
        <source>Playback Speed</source>
        <translation>播放速度</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>noxa::PlayerDanmakuHelper</name>
    <message>
        <source> danmaku</source>
        <translation> 条弹幕</translation>
    </message>
    <message>
        <source>No matching danmaku found</source>
        <translation>未找到匹配的弹幕</translation>
    </message>
    <message>
        <source>No matching danmaku found on any platform</source>
        <translation>所有平台均未找到匹配弹幕</translation>
    </message>
    <message>
        <source>No matching danmaku source found</source>
        <translation>未找到匹配的弹幕源</translation>
    </message>
    <message>
        <source>This show has no episode list</source>
        <translation>该番剧没有分集信息</translation>
    </message>
    <message>
        <source>No matching show found</source>
        <translation>未找到匹配的番剧</translation>
    </message>
    <message>
        <source>Match failed: %1</source>
        <translation>匹配失败: %1</translation>
    </message>
    <message>
        <source>Danmaku match error: %1</source>
        <translation>弹幕匹配异常: %1</translation>
    </message>
    <message>
        <source>No danmaku for this episode</source>
        <translation>该集暂无弹幕</translation>
    </message>
    <message>
        <source>Failed to load danmaku: %1</source>
        <translation>加载弹幕失败: %1</translation>
    </message>
    <message>
        <source>Load failed: %1</source>
        <translation>加载失败: %1</translation>
    </message>
</context>
<context>
    <name>noxa::PlayerPage</name>
    <message>
        <source>Unable to load playback info</source>
        <translation>无法获取播放信息</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>加载失败：</translation>
    </message>
    <message>
        <source>Unable to switch episode</source>
        <translation>无法切换剧集</translation>
    </message>
    <message>
        <source>Server is restarting...</source>
        <translation>服务器正在重启...</translation>
    </message>
    <message>
        <source>Server is shutting down...</source>
        <translation>服务器正在关闭...</translation>
    </message>
    <message>
        <source>Server restart required</source>
        <translation>服务器需要重启</translation>
    </message>
    <message>
        <source>This feature is coming soon</source>
        <translation>该功能即将上线</translation>
    </message>
    <message>
        <source>The stream ended before the end of the video</source>
        <translation>视频尚未结束，播放流却已中断</translation>
    </message>
    <message>
        <source>The server does not have this item; it may have been removed</source>
        <translation>服务器上没有这个项目，它可能已被删除</translation>
    </message>
</context>
<context>
    <name>noxa::PlayerPanelPresenter</name>
    <message>
        <source>Playlist</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>Audio Track</source>
        <translation>音轨</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Playback Info</source>
        <translation>播放信息</translation>
    </message>
    <message>
        <source>Playback Settings</source>
        <translation>播放设置</translation>
    </message>
    <message>
        <source>No more episodes</source>
        <translation>没有更多剧集了</translation>
    </message>
    <message>
        <source>S%1:E%2 · %3</source>
        <translation>第 %1 季 第 %2 集 · %3</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Audio Track </source>
        <translation>音轨 </translation>
    </message>
    <message>
        <source>Close Subtitle</source>
        <translation>关闭字幕</translation>
    </message>
    <message>
        <source>Subtitle </source>
        <translation>字幕 </translation>
    </message>
</context>
<context>
    <name>noxa::RemoteImageSearchController</name>
    <message>
        <source>Remote image downloaded</source>
        <translation>远程图片已下载</translation>
    </message>
</context>
<context>
    <name>noxa::ResumeHistoryServices</name>
    <message>
        <source>Load Failed: </source>
        <translation>加载失败：</translation>
    </message>
    <message>
        <source>Unable to get episode list</source>
        <translation>无法获取剧集列表</translation>
    </message>
</context>
<context>
    <name>noxa::ScreenshotController</name>
    <message>
        <source>Every file name for this picture is taken</source>
        <translation>该图片可用的文件名都已被占用</translation>
    </message>
    <message>
        <source>Screenshot Failed</source>
        <translation>截图失败</translation>
    </message>
    <message>
        <source>Screenshot Saved</source>
        <translation>截图已保存</translation>
    </message>
    <message>
        <source>Failed to save screenshot</source>
        <translation>截图保存失败</translation>
    </message>
    <message>
        <source>Screenshot copied to clipboard</source>
        <translation>截图已复制到剪贴板</translation>
    </message>
    <message>
        <source>Failed to copy screenshot to clipboard</source>
        <translation>复制截图到剪贴板失败</translation>
    </message>
    <message>
        <source>No folder on this computer was chosen</source>
        <translation>没有选择本机上的文件夹</translation>
    </message>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>文件夹 %1 不存在</translation>
    </message>
</context>
<context>
    <name>noxa::SearchHistoryNotifier</name>
    <message>
        <source>Search history could not be saved: </source>
        <translation>搜索历史无法保存：</translation>
    </message>
</context>
<context>
    <name>noxa::SearchServices</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>无法获取剧集列表</translation>
    </message>
</context>
<context>
    <name>noxa::ServerPickerController</name>
    <message>
        <source>Please enter server address</source>
        <translation>请输入服务器地址</translation>
    </message>
    <message>
        <source>Could not update server &quot;%1&quot;</source>
        <translation>无法更新服务器“%1”</translation>
    </message>
    <message>
        <source>Server &quot;%1&quot; updated</source>
        <translation>服务器“%1”已更新</translation>
    </message>
    <message>
        <source>Could not delete server &quot;%1&quot;</source>
        <translation>无法删除服务器“%1”</translation>
    </message>
    <message>
        <source>Server &quot;%1&quot; deleted</source>
        <translation>服务器“%1”已删除</translation>
    </message>
</context>
<context>
    <name>noxa::SettingsLogic</name>
    <message>
        <source>Display</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Home Screen</source>
        <translation>主屏幕</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>External Player</source>
        <translation>外部播放器</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Danmaku</source>
        <translation>弹幕</translation>
    </message>
    <message>
        <source>User Profile</source>
        <translation>用户资料</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Chinese (Simplified)</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>한국어</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Follow Language</source>
        <translation>跟随语言</translation>
    </message>
    <message>
        <source>Auto (Based on device settings)</source>
        <translation>自动（根据设备设置）</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>桌面</translation>
    </message>
    <message>
        <source>TV</source>
        <translation>电视</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>粉色</translation>
    </message>
    <message>
        <source>Latest</source>
        <translation>最新</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>随机</translation>
    </message>
    <message>
        <source>My Media</source>
        <translation>我的媒体</translation>
    </message>
    <message>
        <source>My Media (Small)</source>
        <translation>我的媒体（小）</translation>
    </message>
    <message>
        <source>Continue Watching</source>
        <translation>继续观看</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>继续收听</translation>
    </message>
    <message>
        <source>Latest Media</source>
        <translation>最新媒体</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>接下来</translation>
    </message>
    <message>
        <source>Live TV</source>
        <translation>直播电视</translation>
    </message>
    <message>
        <source>Active Recordings</source>
        <translation>正在录制</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>均衡</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Enable Cinema Mode</source>
        <translation>启用影院模式</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Only Forced Subtitles</source>
        <translation>仅强制字幕</translation>
    </message>
    <message>
        <source>Always Show</source>
        <translation>始终显示</translation>
    </message>
    <message>
        <source>Smaller</source>
        <translation>更小</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Larger</source>
        <translation>更大</translation>
    </message>
    <message>
        <source>Extra Large</source>
        <translation>特大</translation>
    </message>
    <message>
        <source>Raised</source>
        <translation>凸起</translation>
    </message>
    <message>
        <source>Depressed</source>
        <translation>凹陷</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>均匀</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>投影</translation>
    </message>
    <message>
        <source>Built-in (Bilibili, etc.)</source>
        <translation>内置（哔哩哔哩等）</translation>
    </message>
    <message>
        <source>DanDan Play API</source>
        <translation>弹弹play API</translation>
    </message>
    <message>
        <source>Hybrid Mode</source>
        <translation>混合模式</translation>
    </message>
    <message>
        <source>Auto (based on studio)</source>
        <translation>自动（根据制作公司）</translation>
    </message>
    <message>
        <source>Bilibili</source>
        <translation>哔哩哔哩</translation>
    </message>
    <message>
        <source>iQIYI</source>
        <translation>爱奇艺</translation>
    </message>
    <message>
        <source>Youku</source>
        <translation>优酷</translation>
    </message>
    <message>
        <source>Tencent Video</source>
        <translation>腾讯视频</translation>
    </message>
    <message>
        <source>Mango TV</source>
        <translation>芒果TV</translation>
    </message>
    <message>
        <source>No conversion</source>
        <translation>不转换</translation>
    </message>
    <message>
        <source>Convert to Simplified</source>
        <translation>转换为简体</translation>
    </message>
    <message>
        <source>Convert to Traditional</source>
        <translation>转换为繁体</translation>
    </message>
    <message>
        <source>Extra Thin</source>
        <translation>极细</translation>
    </message>
    <message>
        <source>Thin</source>
        <translation>细</translation>
    </message>
    <message>
        <source>Light</source>
        <comment>font weight</comment>
        <translation>较细</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Medium</source>
        <comment>font weight</comment>
        <translation>中等</translation>
    </message>
    <message>
        <source>Semi Bold</source>
        <translation>半粗</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>粗</translation>
    </message>
    <message>
        <source>Extra Bold</source>
        <translation>特粗</translation>
    </message>
    <message>
        <source>Black</source>
        <comment>font weight</comment>
        <translation>极粗</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>Dark Gray</source>
        <translation>深灰色</translation>
    </message>
    <message>
        <source>Dim Gray</source>
        <translation>暗灰色</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>Light Gray</source>
        <translation>浅灰色</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>青柠色</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>洋红色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>银色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>透明</translation>
    </message>
</context>
<context>
    <name>noxa::ShellServices</name>
    <message>
        <source>Failed to switch server</source>
        <translation>切换服务器失败</translation>
    </message>
    <message>
        <source>Switched to &quot;%1&quot;</source>
        <translation>已切换到“%1”</translation>
    </message>
    <message>
        <source>No more episodes</source>
        <translation>没有更多剧集了</translation>
    </message>
    <message>
        <source>Failed to get next episode: </source>
        <translation>获取下一集失败：</translation>
    </message>
</context>
<context>
    <name>noxa::UpdateCheckService</name>
    <message>
        <source>This download address is not on the release site and was not opened.</source>
        <translation>此下载地址不在发布站点上，已拒绝打开。</translation>
    </message>
</context>
<context>
    <name>noxa::UserNotifier</name>
    <message>
        <source>Sign-in will not be remembered</source>
        <translation>本次登录不会被记住</translation>
    </message>
    <message>
        <source>The keyring did not store it: you will sign in again after a restart.</source>
        <translation>密钥环未保存登录信息：重启后需要重新登录。</translation>
    </message>
    <message>
        <source>Sign-in and settings will not be remembered</source>
        <translation>登录信息和设置不会被记住</translation>
    </message>
    <message>
        <source>%1. Changes hold until the program ends.</source>
        <translation>%1。更改仅在本次运行中有效。</translation>
    </message>
    <message>
        <source>Your sign-in is no longer valid</source>
        <translation>登录已失效</translation>
    </message>
    <message>
        <source>Please sign in again.</source>
        <translation>请重新登录。</translation>
    </message>
</context>
<context>
    <name>noxa::UserSettingsController</name>
    <message>
        <source>Please enter username</source>
        <translation>请输入用户名</translation>
    </message>
    <message>
        <source>Changes saved</source>
        <translation>更改已保存</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>加载失败：</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>两次输入的密码不一致</translation>
    </message>
    <message>
        <source>New password cannot be empty</source>
        <translation>新密码不能为空</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>密码修改成功</translation>
    </message>
    <message>
        <source>Failed to change password: </source>
        <translation>修改密码失败：</translation>
    </message>
    <message>
        <source>Failed to upload avatar: </source>
        <translation>上传头像失败：</translation>
    </message>
    <message>
        <source>The picture is larger than 20 MB</source>
        <translation>图片大于 20 MB</translation>
    </message>
    <message>
        <source>Avatar uploaded successfully</source>
        <translation>头像上传成功</translation>
    </message>
    <message>
        <source>Avatar removed</source>
        <translation>头像已移除</translation>
    </message>
    <message>
        <source>Failed to remove avatar: </source>
        <translation>移除头像失败：</translation>
    </message>
</context>
<context>
    <name>noxa::UserSwitchController</name>
    <message>
        <source>Failed to get user list</source>
        <translation>获取用户列表失败</translation>
    </message>
</context>
<context>
    <name>noxa::display</name>
    <message>
        <source>Episode %1</source>
        <translation>第%1集</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>电影</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>剧集</translation>
    </message>
    <message>
        <source>Season %1 Episode %2</source>
        <translation>第%1季 第%2集</translation>
    </message>
    <message>
        <source>Season %1</source>
        <translation>第%1季</translation>
    </message>
</context>
<context>
    <name>AudioTrackPanelContent</name>
    <message>
        <source>No audio tracks available</source>
        <translation>暂无可用音轨</translation>
    </message>
</context>
<context>
    <name>DanmakuWave</name>
    <message>
        <source>All: %1</source>
        <translation>全部: %1</translation>
    </message>
</context>
<context>
    <name>Duration</name>
    <message>
        <source>%1m</source>
        <translation>%1分钟</translation>
    </message>
    <message>
        <source>%1h %2m</source>
        <translation>%1小时 %2分钟</translation>
    </message>
    <message>
        <source>%1h</source>
        <translation>%1小时</translation>
    </message>
</context>
<context>
    <name>ServerConfigService</name>
    <message>
        <source>The server does not exist</source>
        <translation>服务器不存在</translation>
    </message>
    <message>
        <source>This server address already exists</source>
        <translation>该服务器地址已存在</translation>
    </message>
</context>
<context>
    <name>noxa::EmbyApi</name>
    <message>
        <source>The server address cannot be empty</source>
        <translation>服务器地址不能为空</translation>
    </message>
    <message>
        <source>Refused a redirect from https to http: %1</source>
        <translation>拒绝从 https 重定向到 http: %1</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>重定向次数过多</translation>
    </message>
    <message>
        <source>Refused to follow a redirect to another origin: %1</source>
        <translation>拒绝跟随到其他来源的重定向: %1</translation>
    </message>
    <message>
        <source>Request cancelled</source>
        <translation>请求已取消</translation>
    </message>
    <message>
        <source>No connection within %1 ms</source>
        <translation>连接超过 %1 ms 未建立</translation>
    </message>
    <message>
        <source>No data received for %1 ms</source>
        <translation>超过 %1 ms 未收到数据</translation>
    </message>
    <message>
        <source>The request did not finish within %1 ms</source>
        <translation>请求超过 %1 ms 仍未完成</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than the limit of %1 bytes</source>
        <translation>服务器的响应超过 %1 字节上限</translation>
    </message>
    <message>
        <source>Incomplete answer (%1/%2 bytes)</source>
        <translation>响应不完整（%1/%2 字节）</translation>
    </message>
    <message>
        <source>Cannot read the JSON the server returned: %1</source>
        <translation>无法解析服务器返回的 JSON: %1</translation>
    </message>
    <message>
        <source>The server returned status code %1</source>
        <translation>服务器返回状态码 %1</translation>
    </message>
    <message>
        <source>Connection timed out, please check the network</source>
        <translation>连接超时，请检查网络</translation>
    </message>
    <message>
        <source>Cannot connect to the server</source>
        <translation>无法连接服务器</translation>
    </message>
    <message>
        <source>Request failed: %1</source>
        <translation>请求失败：%1</translation>
    </message>
    <message>
        <source>Server error, please try again later</source>
        <translation>服务器内部错误，请稍后重试</translation>
    </message>
    <message>
        <source>Connection timed out, please check the network or the server address</source>
        <translation>连接超时，请检查网络或服务器地址</translation>
    </message>
    <message>
        <source>Cannot connect to the server, please check the server address</source>
        <translation>无法连接到服务器，请检查服务器地址</translation>
    </message>
    <message>
        <source>The server answered in an unexpected format; the server address may be wrong</source>
        <translation>服务器返回格式错误，可能是服务器地址不正确</translation>
    </message>
    <message>
        <source>Unexpected server response (status code: %1)</source>
        <translation>服务器响应异常（状态码: %1）</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Sign-in failed: %1</source>
        <translation>登录失败：%1</translation>
    </message>
    <message>
        <source>Not allowed to play this item</source>
        <translation>没有播放权限</translation>
    </message>
    <message>
        <source>The server has no compatible stream format; check the video file or the transcoding settings</source>
        <translation>服务器没有兼容的流媒体格式，请检查视频文件或转码设置</translation>
    </message>
    <message>
        <source>Too many requests, please try again later</source>
        <translation>请求过于频繁，请稍后重试</translation>
    </message>
    <message>
        <source>Failed to get playback information: %1</source>
        <translation>播放信息获取失败: %1</translation>
    </message>
    <message>
        <source>The server refused the request (status code: %1)</source>
        <translation>服务器拒绝了请求（状态码: %1）</translation>
    </message>
    <message>
        <source>The server refused the request (status code: %1): %2</source>
        <translation>服务器拒绝了请求（状态码: %1）：%2</translation>
    </message>
    <message>
        <source>The server returned no item</source>
        <translation>服务器没有返回条目</translation>
    </message>
    <message>
        <source>The server returned no item: %1</source>
        <translation>服务器没有返回条目：%1</translation>
    </message>
    <message>
        <source>Not an image file</source>
        <translation>不是图片文件</translation>
    </message>
    <message>
        <source>The server answered in an unexpected format, please check the server address</source>
        <translation>服务器返回格式错误，请检查服务器地址</translation>
    </message>
    <message>
        <source>Sign-in failed (status code: %1)</source>
        <translation>登录失败（状态码: %1）</translation>
    </message>
    <message>
        <source>Sign-in failed</source>
        <translation>登录失败</translation>
    </message>
    <message>
        <source>The connection to the server was lost</source>
        <translation>服务器连接已断开</translation>
    </message>
</context>
</TS>
