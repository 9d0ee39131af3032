<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AboutSettings</name>
    <message>
        <source>Tip</source>
        <translation>ヒント</translation>
    </message>
    <message>
        <source>All cached data will be deleted. Continue?</source>
        <translation>キャッシュされたデータはすべて削除されます。続けますか？</translation>
    </message>
    <message>
        <source>Clear All Cache</source>
        <translation>すべてのキャッシュを消去</translation>
    </message>
    <message>
        <source>Clear Image Cache</source>
        <translation>画像キャッシュを消去</translation>
    </message>
    <message>
        <source>Cache Management</source>
        <translation>キャッシュ管理</translation>
    </message>
    <message>
        <source>Database Cache</source>
        <translation>データベースキャッシュ</translation>
    </message>
    <message>
        <source>Image Cache</source>
        <translation>画像キャッシュ</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>App Info</source>
        <translation>アプリ情報</translation>
    </message>
    <message>
        <source>App Name</source>
        <translation>アプリ名</translation>
    </message>
    <message>
        <source>App Version</source>
        <translation>アプリのバージョン</translation>
    </message>
    <message>
        <source>Qt Version</source>
        <translation>Qt のバージョン</translation>
    </message>
    <message>
        <source>Media Engine</source>
        <translation>メディアエンジン</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>デバイス情報</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>プラットフォーム</translation>
    </message>
    <message>
        <source>OS Version</source>
        <translation>OS のバージョン</translation>
    </message>
    <message>
        <source>Build Mode</source>
        <translation>ビルドモード</translation>
    </message>
    <message>
        <source>Flavor</source>
        <translation>フレーバー</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>No log files found</source>
        <translation>ログファイルが見つかりません</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>アップデートを確認</translation>
    </message>
</context>
<context>
    <name>AddExternalPlayerDialog</name>
    <message>
        <source>Executable Path</source>
        <translation>実行ファイルのパス</translation>
    </message>
    <message>
        <source>Add External Player</source>
        <translation>外部プレーヤーを追加</translation>
    </message>
    <message>
        <source>Player Name</source>
        <translation>プレーヤー名</translation>
    </message>
    <message>
        <source>e.g. VLC</source>
        <translation>例: VLC</translation>
    </message>
    <message>
        <source>e.g. /usr/bin/vlc</source>
        <translation>例: /usr/bin/vlc</translation>
    </message>
    <message>
        <source>Argument Template</source>
        <translation>引数テンプレート</translation>
    </message>
    <message>
        <source>e.g. </source>
        <translation>例: </translation>
    </message>
    <message>
        <source>Use {url} as the video stream URL</source>
        <translation>{url} が動画ストリームの URL になります</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
</context>
<context>
    <name>AppDrawer</name>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>ホーム</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>My Media</source>
        <translation>マイメディア</translation>
    </message>
    <message>
        <source>Load Failed</source>
        <translation>読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>サインアウト</translation>
    </message>
    <message>
        <source>Exit App</source>
        <translation>アプリを終了</translation>
    </message>
</context>
<context>
    <name>AppHeader</name>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>ホーム</translation>
    </message>
    <message>
        <source>Open navigation menu</source>
        <translation>ナビゲーションメニューを開く</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Exit Fullscreen</source>
        <translation>全画面を終了</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>全画面</translation>
    </message>
</context>
<context>
    <name>AppLayout</name>
    <message>
        <source>Press again to exit</source>
        <translation>もう一度押すと終了します</translation>
    </message>
</context>
<context>
    <name>AvatarCameraDialog</name>
    <message>
        <source>Failed to upload avatar: </source>
        <translation>アバターのアップロードに失敗しました: </translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>写真を撮る</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>AvatarOptionsSheet</name>
    <message>
        <source>Choose from Gallery</source>
        <translation>ギャラリーから選ぶ</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>写真を撮る</translation>
    </message>
    <message>
        <source>Remove Avatar</source>
        <translation>アバターを削除</translation>
    </message>
</context>
<context>
    <name>ChangePasswordDialog</name>
    <message>
        <source>Change Password</source>
        <translation>パスワードを変更</translation>
    </message>
    <message>
        <source>Current Password</source>
        <translation>現在のパスワード</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>新しいパスワード</translation>
    </message>
    <message>
        <source>Confirm New Password</source>
        <translation>新しいパスワードの確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>DanmakuApiUrlDialog</name>
    <message>
        <source>Custom API URL</source>
        <translation>カスタム API の URL</translation>
    </message>
    <message>
        <source>Leave blank to use official API. For custom API, enter full URL (e.g., %1)</source>
        <translation>空欄にすると公式 API を使います。カスタム API は完全な URL を入力してください（例: %1）</translation>
    </message>
    <message>
        <source>Enter a full http:// or https:// address, or leave the field blank.</source>
        <translation>http:// または https:// で始まる完全なアドレスを入力するか、空欄にしてください。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>ヒント</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Tip: there are unsaved changes. Discard them?</source>
        <translation>ヒント：保存されていない変更があります。破棄しますか？</translation>
    </message>
</context>
<context>
    <name>DanmakuFilterDialog</name>
    <message>
        <source>Danmaku Filter</source>
        <translation>弾幕フィルター</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>キーワード</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>ソース</translation>
    </message>
    <message>
        <source>No blocked keywords</source>
        <translation>ブロック中のキーワードはありません</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>キーワードを入力</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
</context>
<context>
    <name>DanmakuLinkRow</name>
    <message>
        <source>Restore Default</source>
        <translation>デフォルトに戻す</translation>
    </message>
</context>
<context>
    <name>DanmakuPanel</name>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Switched to: %1 - %2</source>
        <translation>切り替えました：%1 - %2</translation>
    </message>
    <message>
        <source>Load failed</source>
        <translation>読み込みに失敗しました</translation>
    </message>
    <message>
        <source>DanDan Play</source>
        <translation>DanDan Play</translation>
    </message>
    <message>
        <source>Bilibili</source>
        <translation>Bilibili</translation>
    </message>
    <message>
        <source>iQIYI</source>
        <translation>iQIYI</translation>
    </message>
    <message>
        <source>Youku</source>
        <translation>Youku</translation>
    </message>
    <message>
        <source>Tencent Video</source>
        <translation>Tencent Video</translation>
    </message>
    <message>
        <source>Mango TV</source>
        <translation>Mango TV</translation>
    </message>
    <message>
        <source>Migu Video</source>
        <translation>Migu Video</translation>
    </message>
    <message>
        <source>Sohu Video</source>
        <translation>Sohu Video</translation>
    </message>
    <message>
        <source>LeTV</source>
        <translation>LeTV</translation>
    </message>
    <message>
        <source>Xigua Video</source>
        <translation>Xigua Video</translation>
    </message>
    <message>
        <source>Maiduidui</source>
        <translation>Maiduidui</translation>
    </message>
    <message>
        <source>Renren TV</source>
        <translation>Renren TV</translation>
    </message>
    <message>
        <source>Hanjutv</source>
        <translation>Hanjutv</translation>
    </message>
    <message>
        <source>Bahamut</source>
        <translation>Bahamut</translation>
    </message>
    <message numerus="yes">
        <source>%n episode(s)</source>
        <translation>
            <numerusform>%n 話</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n result(s)</source>
        <translation>
            <numerusform>%n 件の結果</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DanmakuPanelInfoTab</name>
    <message>
        <source>Current Danmaku Source</source>
        <translation>現在の弾幕ソース</translation>
    </message>
    <message>
        <source>No Source Matched</source>
        <translation>ソース未一致</translation>
    </message>
    <message>
        <source>No danmaku source matched, please search and match in Manual Match tab</source>
        <translation>弾幕ソースが見つかりません。「手動マッチ」タブで検索してください</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>作品</translation>
    </message>
    <message>
        <source>Episode</source>
        <translation>エピソード</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>プラットフォーム</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>件数</translation>
    </message>
    <message>
        <source>Quick Actions</source>
        <translation>クイック操作</translation>
    </message>
    <message>
        <source>Manual Match</source>
        <translation>手動マッチ</translation>
    </message>
    <message>
        <source>Adjust Style</source>
        <translation>スタイル調整</translation>
    </message>
</context>
<context>
    <name>DanmakuPanelMatchTab</name>
    <message>
        <source>Enter anime name to search</source>
        <translation>作品名を入力して検索</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Search Sources</source>
        <translation>検索ソース</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>すべて解除</translation>
    </message>
</context>
<context>
    <name>DanmakuPanelResultRow</name>
    <message>
        <source>Select</source>
        <translation>選択</translation>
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
        <translation>文字サイズ</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Display Area</source>
        <translation>表示エリア</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>表示設定</translation>
    </message>
    <message>
        <source>Filter Settings</source>
        <translation>フィルター設定</translation>
    </message>
    <message>
        <source>Hide Top</source>
        <translation>上部を非表示</translation>
    </message>
    <message>
        <source>Hide Bottom</source>
        <translation>下部を非表示</translation>
    </message>
    <message>
        <source>Hide Scrolling</source>
        <translation>スクロールを非表示</translation>
    </message>
</context>
<context>
    <name>DanmakuPlayerSettings</name>
    <message>
        <source>Danmaku Settings</source>
        <translation>弾幕設定</translation>
    </message>
    <message>
        <source>Danmaku Info</source>
        <translation>弾幕情報</translation>
    </message>
    <message>
        <source>Style Settings</source>
        <translation>スタイル設定</translation>
    </message>
    <message>
        <source>Manual Match</source>
        <translation>手動マッチ</translation>
    </message>
</context>
<context>
    <name>DanmakuSearchController</name>
    <message>
        <source>No search source selected</source>
        <translation>検索ソースが選択されていません</translation>
    </message>
</context>
<context>
    <name>DanmakuSettingsPage</name>
    <message>
        <source>Basic Settings</source>
        <translation>基本設定</translation>
    </message>
    <message>
        <source>Enable Danmaku</source>
        <translation>弾幕を有効にする</translation>
    </message>
    <message>
        <source>Show danmaku when playing video</source>
        <translation>動画の再生中に弾幕を表示</translation>
    </message>
    <message>
        <source>Auto-open panel on match failure</source>
        <translation>照合に失敗したらパネルを自動で開く</translation>
    </message>
    <message>
        <source>Automatically open the danmaku settings panel for manual configuration when auto-matching fails</source>
        <translation>自動照合に失敗したとき、手動で設定できるよう弾幕設定パネルを自動で開きます</translation>
    </message>
    <message>
        <source>Danmaku Source</source>
        <translation>弾幕のソース</translation>
    </message>
    <message>
        <source>Priority Platform</source>
        <translation>優先プラットフォーム</translation>
    </message>
    <message>
        <source>Studio Platform Sequential Match</source>
        <translation>スタジオのプラットフォームを順に照合</translation>
    </message>
    <message>
        <source>When studio field maps to multiple platforms, try each platform in order after the first fails</source>
        <translation>スタジオが複数のプラットフォームに対応する場合、最初が失敗したら順に試します</translation>
    </message>
    <message>
        <source>Fallback to All Platforms</source>
        <translation>すべてのプラットフォームに切り替える</translation>
    </message>
    <message>
        <source>Search all danmaku platforms when priority platforms fail</source>
        <translation>優先プラットフォームで見つからない場合、すべての弾幕プラットフォームを検索します</translation>
    </message>
    <message>
        <source>Trailer Filter</source>
        <translation>予告編フィルター</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>表示設定</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>文字サイズ</translation>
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
        <translation>表示エリア</translation>
    </message>
    <message>
        <source>Chinese Conversion</source>
        <translation>簡体・繁体の変換</translation>
    </message>
    <message>
        <source>Font Weight</source>
        <translation>文字の太さ</translation>
    </message>
    <message>
        <source>Danmaku Border</source>
        <translation>弾幕の縁取り</translation>
    </message>
    <message>
        <source>Add border effect to danmaku text</source>
        <translation>弾幕の文字に縁取りを付けます</translation>
    </message>
    <message>
        <source>Border Size</source>
        <translation>縁取りの太さ</translation>
    </message>
    <message>
        <source>Filter Settings</source>
        <translation>フィルター設定</translation>
    </message>
    <message>
        <source>Hide Top</source>
        <translation>上部の弾幕を隠す</translation>
    </message>
    <message>
        <source>Hide Bottom</source>
        <translation>下部の弾幕を隠す</translation>
    </message>
    <message>
        <source>Hide Scrolling</source>
        <translation>流れる弾幕を隠す</translation>
    </message>
    <message>
        <source>Hide Color Danmaku</source>
        <translation>カラー弾幕を隠す</translation>
    </message>
    <message>
        <source>Only show white danmaku</source>
        <translation>白い弾幕のみ表示</translation>
    </message>
    <message>
        <source>Danmaku Filter</source>
        <translation>弾幕フィルター</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Massive Danmaku Mode</source>
        <translation>大量弾幕モード</translation>
    </message>
    <message>
        <source>Show all danmaku without density limit</source>
        <translation>密度の制限なしですべての弾幕を表示</translation>
    </message>
    <message>
        <source>Follow Video Speed</source>
        <translation>動画の速度に合わせる</translation>
    </message>
    <message>
        <source>Danmaku speed changes with video playback speed</source>
        <translation>弾幕の速度が再生速度に合わせて変わります</translation>
    </message>
    <message>
        <source>Show Energy Progress Bar</source>
        <translation>エネルギーバーを表示</translation>
    </message>
    <message>
        <source>Show danmaku density line chart above video progress bar</source>
        <translation>再生バーの上に弾幕密度の折れ線グラフを表示</translation>
    </message>
    <message>
        <source>Time Granularity</source>
        <translation>時間の粒度</translation>
    </message>
    <message numerus="yes">
        <source>Count danmaku density every %n second(s)</source>
        <translation>
            <numerusform>%n 秒ごとに弾幕密度を集計</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto Refresh</source>
        <translation>自動更新</translation>
    </message>
    <message>
        <source>Refresh loaded danmaku periodically to maintain count</source>
        <translation>読み込んだ弾幕を定期的に更新して数を保ちます</translation>
    </message>
    <message>
        <source>Refresh Interval</source>
        <translation>更新間隔</translation>
    </message>
    <message numerus="yes">
        <source>Refresh every %n second(s)</source>
        <translation>
            <numerusform>%n 秒ごとに更新</numerusform>
        </translation>
    </message>
    <message>
        <source>Danmaku Duration</source>
        <translation>弾幕の表示時間</translation>
    </message>
    <message>
        <source>Timeline Offset</source>
        <translation>タイムラインのずれ</translation>
    </message>
    <message>
        <source>Line Height</source>
        <translation>行の高さ</translation>
    </message>
    <message>
        <source>API Settings</source>
        <translation>API 設定</translation>
    </message>
    <message>
        <source>Custom API URL</source>
        <translation>カスタム API の URL</translation>
    </message>
    <message>
        <source>Use Official API</source>
        <translation>公式 API を使用</translation>
    </message>
</context>
<context>
    <name>DanmakuTrailerDialog</name>
    <message>
        <source>Trailer Filter Keywords</source>
        <translation>予告編フィルターのキーワード</translation>
    </message>
    <message>
        <source>Episode titles containing these keywords will be treated as trailers and filtered:</source>
        <translation>これらのキーワードを含むエピソード名は予告編として除外されます:</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>続きから再生</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
</context>
<context>
    <name>DetailCast</name>
    <message>
        <source>Cast</source>
        <translation>キャスト</translation>
    </message>
</context>
<context>
    <name>DetailChapters</name>
    <message>
        <source>Chapters</source>
        <translation>チャプター</translation>
    </message>
    <message>
        <source> chapters</source>
        <translation> チャプター</translation>
    </message>
</context>
<context>
    <name>DetailEpisodes</name>
    <message>
        <source>No episodes</source>
        <translation>エピソードがありません</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>エピソード</translation>
    </message>
    <message>
        <source>Search episodes...</source>
        <translation>エピソードを検索...</translation>
    </message>
    <message>
        <source> unplayed</source>
        <translation> 未再生</translation>
    </message>
    <message numerus="yes">
        <source>Found %n episode(s)</source>
        <translation>
            <numerusform>%n 件のエピソードが見つかりました</numerusform>
        </translation>
    </message>
    <message>
        <source>No matching episodes found</source>
        <translation>一致するエピソードが見つかりません</translation>
    </message>
    <message>
        <source>Failed to load episodes: </source>
        <translation>エピソードの読み込みに失敗しました：</translation>
    </message>
</context>
<context>
    <name>DetailMediaInfo</name>
    <message>
        <source>Media Info</source>
        <translation>メディア情報</translation>
    </message>
    <message>
        <source>External Links</source>
        <translation>外部リンク</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
</context>
<context>
    <name>DetailOverview</name>
    <message>
        <source>Overview</source>
        <translation>あらすじ</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>もっと見る</translation>
    </message>
</context>
<context>
    <name>DetailPage</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation>チャプター</translation>
    </message>
</context>
<context>
    <name>DetailSimilar</name>
    <message>
        <source>More Like This</source>
        <translation>似た作品</translation>
    </message>
</context>
<context>
    <name>DetailVersionSelector</name>
    <message>
        <source>Versions</source>
        <translation>バージョン</translation>
    </message>
</context>
<context>
    <name>DisplaySettings</name>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Date &amp; Time Format</source>
        <translation>日付と時刻の形式</translation>
    </message>
    <message>
        <source>Layout Mode</source>
        <translation>レイアウトモード</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>Accent Color</source>
        <translation>アクセントカラー</translation>
    </message>
    <message>
        <source>Show logo as title on detail screen</source>
        <translation>詳細画面でロゴをタイトルとして表示</translation>
    </message>
    <message>
        <source>When a logo image is available, replace the title text on video, series and other detail screens. When no logo image is available, fall back to title text automatically.</source>
        <translation>ロゴ画像がある場合、動画やシリーズなどの詳細画面でタイトル文字の代わりに表示します。ロゴがない場合は自動的にタイトル文字を表示します。</translation>
    </message>
    <message>
        <source>Show poster on detail screen</source>
        <translation>詳細画面にポスターを表示</translation>
    </message>
    <message>
        <source>Choose to show the poster on the video detail screen, or hide it for a minimalist look with highlighted background.</source>
        <translation>動画の詳細画面にポスターを表示するか、背景を際立たせるシンプルな見た目のために隠すかを選びます。</translation>
    </message>
    <message>
        <source>Enable Backdrop Images</source>
        <translation>背景画像を有効にする</translation>
    </message>
    <message>
        <source>If enabled, backgrounds will display backdrop images on certain pages when browsing media libraries.</source>
        <translation>有効にすると、メディアライブラリの閲覧中に一部のページの背景に背景画像を表示します。</translation>
    </message>
    <message>
        <source>Enable Home Recommendations</source>
        <translation>ホームのおすすめを有効にする</translation>
    </message>
    <message>
        <source>Display auto-rotating featured content on the home page for an immersive browsing experience.</source>
        <translation>ホームページに自動で切り替わる注目コンテンツを表示し、没入感のある閲覧体験を提供します。</translation>
    </message>
    <message>
        <source>Carousel Algorithm</source>
        <translation>カルーセルのアルゴリズム</translation>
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
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>ExternalPlayerLauncher</name>
    <message>
        <source>No playable media source</source>
        <translation>再生可能なメディアソースが見つかりません</translation>
    </message>
    <message>
        <source>%1: no program is set</source>
        <translation>%1 の実行ファイルのパスが設定されていません</translation>
    </message>
    <message>
        <source>%1: program not found</source>
        <translation>%1 の実行ファイルが見つかりません</translation>
    </message>
    <message>
        <source>Unable to start %1</source>
        <translation>%1 を起動できません</translation>
    </message>
    <message>
        <source>Unable to launch the external player</source>
        <translation>外部プレーヤーを起動できません</translation>
    </message>
</context>
<context>
    <name>ExternalPlayerSettingsPage</name>
    <message>
        <source>Tip</source>
        <translation>ヒント</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>No external players available</source>
        <translation>利用できる外部プレーヤーはありません</translation>
    </message>
    <message>
        <source>Executable Path</source>
        <translation>実行ファイルのパス</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>内蔵</translation>
    </message>
    <message>
        <source>Click to select executable...</source>
        <translation>クリックして実行ファイルを選択…</translation>
    </message>
    <message>
        <source>Add Custom Player</source>
        <translation>カスタムプレーヤーを追加</translation>
    </message>
    <message>
        <source>Tip: Delete %1?</source>
        <translation>ヒント：%1 を削除しますか？</translation>
    </message>
</context>
<context>
    <name>HomeBottomBand</name>
    <message>
        <source>My Media</source>
        <translation>マイメディア</translation>
    </message>
    <message>
        <source>Continue Watching</source>
        <translation>続きを見る</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>続きを聴く</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>次に見る</translation>
    </message>
    <message>
        <source>Latest %1</source>
        <translation>最新の%1</translation>
    </message>
</context>
<context>
    <name>HomeContent</name>
    <message>
        <source>Error: </source>
        <translation>エラー：</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>読み込みに失敗しました：</translation>
    </message>
</context>
<context>
    <name>HomeFavorites</name>
    <message>
        <source>Favorite Movies</source>
        <translation>お気に入りの映画</translation>
    </message>
    <message>
        <source>Favorite Series</source>
        <translation>お気に入りのシリーズ</translation>
    </message>
    <message>
        <source>Favorite Episodes</source>
        <translation>お気に入りのエピソード</translation>
    </message>
    <message>
        <source>Favorite Collections</source>
        <translation>お気に入りのコレクション</translation>
    </message>
</context>
<context>
    <name>HomeHeroInfo</name>
    <message>
        <source>View Details</source>
        <translation>詳細を見る</translation>
    </message>
</context>
<context>
    <name>HomeMyMediaRow</name>
    <message>
        <source>My Media</source>
        <translation>マイメディア</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Home</source>
        <translation>ホーム</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>お気に入り</translation>
    </message>
</context>
<context>
    <name>HomeSections</name>
    <message>
        <source>Continue Watching</source>
        <translation>続きを見る</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>続きを聴く</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>次に見る</translation>
    </message>
    <message>
        <source>Latest %1</source>
        <translation>最新の%1</translation>
    </message>
</context>
<context>
    <name>HomescreenSettings</name>
    <message>
        <source>Load Failed</source>
        <translation>読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Home Screen</source>
        <translation>ホーム画面</translation>
    </message>
    <message>
        <source>The home screen settings could not be loaded, so they cannot be changed now.</source>
        <translation>ホーム画面の設定を読み込めなかったため、今は変更できません。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Home Screen Module </source>
        <translation>ホーム画面モジュール </translation>
    </message>
    <message>
        <source>Library Order</source>
        <translation>ライブラリの順序</translation>
    </message>
    <message>
        <source>Drag and drop to reorganize the order of your libraries. This setting only applies to the current user.</source>
        <translation>ドラッグ＆ドロップでライブラリの順序を並べ替えます。この設定は現在のユーザーにのみ適用されます。</translation>
    </message>
    <message>
        <source>Hide watched content in Latest Media</source>
        <translation>最新メディアで視聴済みのコンテンツを隠す</translation>
    </message>
</context>
<context>
    <name>ImageEditController</name>
    <message>
        <source>Cannot read the file: %1</source>
        <translation>ファイルを読み込めません：%1</translation>
    </message>
    <message>
        <source>The image is larger than %1 MB</source>
        <translation>画像が %1 MB を超えています</translation>
    </message>
</context>
<context>
    <name>LibraryContextMenu</name>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>シャッフル再生</translation>
    </message>
</context>
<context>
    <name>LibraryFilterBar</name>
    <message numerus="yes">
        <source>Total %n item(s)</source>
        <translation>
            <numerusform>全 %n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>シャッフル再生</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>フィルター</translation>
    </message>
</context>
<context>
    <name>LibraryFilterDialog</name>
    <message>
        <source>Filter</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <source>Play Status</source>
        <translation>再生状態</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>ジャンル</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Studio</source>
        <translation>スタジオ</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
</context>
<context>
    <name>LibraryPage</name>
    <message>
        <source>No Content</source>
        <translation>コンテンツがありません</translation>
    </message>
    <message>
        <source>No items found in this library</source>
        <translation>このライブラリにアイテムが見つかりません</translation>
    </message>
    <message>
        <source>Clear Filters</source>
        <translation>フィルターをクリア</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
</context>
<context>
    <name>LibraryListFooter</name>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
</context>
<context>
    <name>LibrarySortMenu</name>
    <message>
        <source>Sort by</source>
        <translation>並べ替え</translation>
    </message>
</context>
<context>
    <name>LogFilesDialog</name>
    <message>
        <source>Logs</source>
        <translation>ログ</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>Connect to Server</source>
        <translation>サーバーに接続</translation>
    </message>
    <message>
        <source>Select User</source>
        <translation>ユーザーを選択</translation>
    </message>
    <message>
        <source>Sign in to your account</source>
        <translation>アカウントにサインイン</translation>
    </message>
    <message>
        <source>Select Server</source>
        <translation>サーバーを選択</translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>サーバーアドレス</translation>
    </message>
    <message>
        <source>e.g. %1 %2 %3</source>
        <translation>例: %1 %2 %3</translation>
    </message>
    <message>
        <source>or</source>
        <translation>または</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>Select Account</source>
        <translation>アカウントを選択</translation>
    </message>
    <message>
        <source>Manual Login</source>
        <translation>手動ログイン</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>パスワードを入力してください</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>サインイン</translation>
    </message>
    <message>
        <source>Select Existing Server</source>
        <translation>既存のサーバーを選択</translation>
    </message>
    <message>
        <source>Change Server</source>
        <translation>サーバーを変更</translation>
    </message>
</context>
<context>
    <name>MediaContextMenu</name>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>お気に入りから削除</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>お気に入りに追加</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>次のエピソード</translation>
    </message>
    <message>
        <source>Play with</source>
        <translation>外部プレーヤーで再生</translation>
    </message>
    <message>
        <source>Refresh Metadata</source>
        <translation>メタデータを更新</translation>
    </message>
    <message>
        <source>Edit Metadata</source>
        <translation>メタデータを編集</translation>
    </message>
    <message>
        <source>Unable to get item info</source>
        <translation>項目の情報を取得できません</translation>
    </message>
    <message>
        <source>Identify/Match</source>
        <translation>識別/マッチ</translation>
    </message>
    <message>
        <source>Edit Images</source>
        <translation>画像を編集</translation>
    </message>
</context>
<context>
    <name>MetadataConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>MetadataEditDialog</name>
    <message>
        <source>Edit Metadata</source>
        <translation>メタデータを編集</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Original Title</source>
        <translation>原題</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Enter a year such as 2019</source>
        <translation>2019 のように年を入力してください</translation>
    </message>
    <message>
        <source>Tagline</source>
        <translation>キャッチコピー</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>概要</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>メタデータを識別</translation>
    </message>
    <message>
        <source>Search Name</source>
        <translation>検索名</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>検索結果</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>結果が見つかりません</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
</context>
<context>
    <name>MetadataImageCardMenu</name>
    <message>
        <source>Remote Search</source>
        <translation>リモート検索</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Upload Image</source>
        <translation>画像をアップロード</translation>
    </message>
    <message>
        <source>Add from URL</source>
        <translation>URL から追加</translation>
    </message>
    <message>
        <source>Open in New Window</source>
        <translation>新しいウィンドウで開く</translation>
    </message>
</context>
<context>
    <name>MetadataImageEditDialog</name>
    <message>
        <source>Delete this image?</source>
        <translation>この画像を削除しますか？</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Upload Image</source>
        <translation>画像をアップロード</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Edit Images</source>
        <translation>画像を編集</translation>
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
        <translation>メタデータを更新</translation>
    </message>
    <message>
        <source>Refresh Mode</source>
        <translation>更新モード</translation>
    </message>
    <message>
        <source>Search for missing metadata</source>
        <translation>不足しているメタデータを検索</translation>
    </message>
    <message>
        <source>Replace all metadata</source>
        <translation>すべてのメタデータを置き換える</translation>
    </message>
    <message>
        <source>Choose how to refresh metadata for this item.</source>
        <translation>この項目のメタデータの更新方法を選んでください。</translation>
    </message>
    <message>
        <source>Replace existing images</source>
        <translation>既存の画像を置き換える</translation>
    </message>
    <message>
        <source>Download new images to replace existing ones</source>
        <translation>新しい画像をダウンロードして既存の画像を置き換えます</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
</context>
<context>
    <name>MetadataRemoteImageDialog</name>
    <message>
        <source>Source</source>
        <translation>ソース</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>All Languages</source>
        <translation>すべての言語</translation>
    </message>
    <message>
        <source>Remote Search</source>
        <translation>リモート検索</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>結果が見つかりません</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>MetadataRules</name>
    <message>
        <source>Poster</source>
        <translation>ポスター</translation>
    </message>
    <message>
        <source>Backdrop</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>ロゴ</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>サムネイル</translation>
    </message>
    <message>
        <source>Banner</source>
        <translation>バナー</translation>
    </message>
    <message>
        <source>Art</source>
        <translation>アート</translation>
    </message>
    <message>
        <source>Disc</source>
        <translation>ディスク</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>スクリーンショット</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>チャプター</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>メニュー</translation>
    </message>
    <message>
        <source>%1 - %2 votes</source>
        <translation>%1 - %2 票</translation>
    </message>
    <message>
        <source>Unrated</source>
        <translation>評価なし</translation>
    </message>
</context>
<context>
    <name>MetadataUrlDialog</name>
    <message>
        <source>Add from URL</source>
        <translation>URL から追加</translation>
    </message>
    <message>
        <source>Enter image URL</source>
        <translation>画像の URL を入力</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Set URL</source>
        <translation>URL を設定</translation>
    </message>
</context>
<context>
    <name>NextEpisodePrompt</name>
    <message>
        <source>Playing next episode</source>
        <translation>次のエピソードを再生</translation>
    </message>
    <message>
        <source>Episode %1</source>
        <translation>第%1話</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Skip to Next</source>
        <translation>次へスキップ</translation>
    </message>
</context>
<context>
    <name>PersonPage</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>あらすじ</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>もっと見る</translation>
    </message>
    <message>
        <source>Filmography</source>
        <translation>出演作品</translation>
    </message>
    <message>
        <source>Age %1</source>
        <translation>%1歳</translation>
    </message>
    <message>
        <source>MMMM d, yyyy</source>
        <translation>yyyy年M月d日</translation>
    </message>
    <message>
        <source>Unknown year</source>
        <translation>年不明</translation>
    </message>
</context>
<context>
    <name>PlaybackSettings</name>
    <message>
        <source>Audio</source>
        <translation>音声</translation>
    </message>
    <message>
        <source>Preferred Audio Language</source>
        <translation>優先する音声言語</translation>
    </message>
    <message>
        <source>Play Default Audio Track</source>
        <translation>デフォルトの音声トラックを再生</translation>
    </message>
    <message>
        <source>Always play the default audio track regardless of language preference.</source>
        <translation>言語の設定にかかわらず、常にデフォルトの音声トラックを再生します。</translation>
    </message>
    <message>
        <source>Remember Selected Audio Track</source>
        <translation>選択した音声トラックを記憶</translation>
    </message>
    <message>
        <source>Remember the last used audio track for each item and automatically select it on next playback.</source>
        <translation>各項目で最後に使った音声トラックを記憶し、次回の再生時に自動で選択します。</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>ビデオ</translation>
    </message>
    <message>
        <source>Video Quality</source>
        <translation>画質</translation>
    </message>
    <message>
        <source>Buffer Mode</source>
        <translation>バッファモード</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Seek Forward Length (seconds)</source>
        <translation>早送りの長さ（秒）</translation>
    </message>
    <message>
        <source>Seek Back Length (seconds)</source>
        <translation>巻き戻しの長さ（秒）</translation>
    </message>
    <message>
        <source>Enable Cinema Mode</source>
        <translation>シネマモードを有効にする</translation>
    </message>
    <message>
        <source>Prompt before next episode</source>
        <translation>次のエピソードの前に確認</translation>
    </message>
    <message>
        <source>Show confirmation prompt when playback reaches 90%.</source>
        <translation>再生が 90% に達したら確認を表示します。</translation>
    </message>
    <message>
        <source>Prompt If Still Watching</source>
        <translation>視聴中か確認する</translation>
    </message>
</context>
<context>
    <name>PlayerBottomControls</name>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>次のエピソード</translation>
    </message>
    <message>
        <source>Disable Danmaku</source>
        <translation>弾幕をオフ</translation>
    </message>
    <message>
        <source>Enable Danmaku</source>
        <translation>弾幕をオン</translation>
    </message>
    <message>
        <source>Danmaku Settings</source>
        <translation>弾幕設定</translation>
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
        <translation>音声トラック</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>Playback Speed</source>
        <translation>再生速度</translation>
    </message>
    <message>
        <source>Exit Fullscreen</source>
        <translation>全画面を終了</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>全画面</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>PlayerBufferInfoController</name>
    <message>
        <source>Buffering</source>
        <translation>バッファリング中</translation>
    </message>
</context>
<context>
    <name>PlayerErrorOverlay</name>
    <message>
        <source>Network Error</source>
        <translation>ネットワークエラー</translation>
    </message>
    <message>
        <source>Source Error</source>
        <translation>ソースエラー</translation>
    </message>
    <message>
        <source>Loading failed</source>
        <translation>読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Item Not Found</source>
        <translation>アイテムが見つかりません</translation>
    </message>
</context>
<context>
    <name>PlayerPage</name>
    <message>
        <source>Network Error</source>
        <translation>ネットワークエラー</translation>
    </message>
</context>
<context>
    <name>PlayerSettingsPanelContent</name>
    <message>
        <source>Contain</source>
        <translation>含む</translation>
    </message>
    <message>
        <source>Cover</source>
        <translation>カバー</translation>
    </message>
    <message>
        <source>Fill</source>
        <comment>video fit</comment>
        <translation>フィル</translation>
    </message>
    <message>
        <source>Original</source>
        <comment>video fit</comment>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Fill</source>
        <comment>aspect ratio</comment>
        <translation>塗りつぶし</translation>
    </message>
    <message>
        <source>Original</source>
        <comment>aspect ratio</comment>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>Media Source</source>
        <translation>メディアソース</translation>
    </message>
    <message>
        <source>Video Fit</source>
        <translation>ビデオフィット</translation>
    </message>
    <message>
        <source>Aspect Ratio</source>
        <translation>アスペクト比</translation>
    </message>
</context>
<context>
    <name>PlayerSidePanel</name>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>PlayerTopBar</name>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>スクリーンショット</translation>
    </message>
    <message>
        <source>Playback Info</source>
        <translation>再生情報</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>キャスト</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>PlayerOpenRules</name>
    <message>
        <source>The video could not be loaded</source>
        <translation>動画を読み込めませんでした</translation>
    </message>
    <message>
        <source>The video&apos;s format is not supported</source>
        <translation>この動画の形式には対応していません</translation>
    </message>
    <message>
        <source>The video holds nothing that can be played</source>
        <translation>この動画には再生できる内容がありません</translation>
    </message>
    <message>
        <source>The player could not open the video</source>
        <translation>プレーヤーで動画を開けませんでした</translation>
    </message>
</context>
<context>
    <name>PlayerTrackController</name>
    <message>
        <source>Unable to play video, please check network connection or try another source</source>
        <translation>動画を再生できません。ネットワーク接続を確認するか、別のソースをお試しください</translation>
    </message>
    <message>
        <source>Unable to play video</source>
        <translation>動画を再生できません</translation>
    </message>
</context>
<context>
    <name>PlaylistItemCard</name>
    <message>
        <source>Favorited</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>Played</source>
        <translation>再生済み</translation>
    </message>
</context>
<context>
    <name>QuickServerSelectDialog</name>
    <message>
        <source>Select Server</source>
        <translation>サーバーを選択</translation>
    </message>
    <message>
        <source>No servers added yet</source>
        <translation>サーバーがまだ追加されていません</translation>
    </message>
    <message>
        <source>Tap &quot;Add Server&quot; button to add your first Emby server</source>
        <translation>「サーバーを追加」ボタンをタップして最初の Emby サーバーを追加してください</translation>
    </message>
    <message>
        <source>Add New Server</source>
        <translation>新しいサーバーを追加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>サーバーアドレス</translation>
    </message>
    <message>
        <source>e.g. %1 %2 %3</source>
        <translation>例: %1 %2 %3</translation>
    </message>
    <message>
        <source>or</source>
        <translation>または</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Confirm Delete</source>
        <translation>削除の確認</translation>
    </message>
    <message>
        <source>Are you sure you want to delete server &quot;%1&quot;?</source>
        <translation>サーバー「%1」を削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>この操作は元に戻せません。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>ResumeHistoryPage</name>
    <message>
        <source>Continue Watching</source>
        <translation>視聴を続ける</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n 件</numerusform>
        </translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>リストを更新</translation>
    </message>
    <message>
        <source>Recently Watched</source>
        <translation>最近視聴した順</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Sort by recently watched</source>
        <translation>最近視聴した順に並べ替え</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>読み込みに失敗しました：</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>No Playback History</source>
        <translation>再生履歴はありません</translation>
    </message>
    <message>
        <source>Start watching some content and it will appear here</source>
        <translation>コンテンツを視聴するとここに表示されます</translation>
    </message>
</context>
<context>
    <name>ScreenshotPopup</name>
    <message>
        <source>Screenshot Captured</source>
        <translation>スクリーンショット取得</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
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
        <translation>映画</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>シリーズ</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>メディア</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>映画</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
</context>
<context>
    <name>SearchCategoryTabs</name>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>シリーズ</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>映画</translation>
    </message>
</context>
<context>
    <name>SearchHistorySection</name>
    <message>
        <source>History</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>SearchPage</name>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
</context>
<context>
    <name>SearchView</name>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>おすすめ</translation>
    </message>
    <message>
        <source>No suggestions</source>
        <translation>おすすめはありません</translation>
    </message>
    <message>
        <source>Search failed: </source>
        <translation>検索に失敗しました：</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>No results found for</source>
        <translation>次の検索結果はありません：</translation>
    </message>
</context>
<context>
    <name>SettingsCategoryPage</name>
    <message>
        <source>No settings available</source>
        <translation>利用できる設定はありません</translation>
    </message>
</context>
<context>
    <name>SettingsConfirmDialog</name>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Settings could not be saved</source>
        <translation>設定を保存できませんでした</translation>
    </message>
</context>
<context>
    <name>ShortcutCaptureDialog</name>
    <message>
        <source>Tab moves between controls and cannot be a shortcut</source>
        <translation>Tab キーはコントロール間の移動に使うため、ショートカットにはできません</translation>
    </message>
    <message>
        <source>Press any key to set shortcut</source>
        <translation>ショートカットにするキーを押してください</translation>
    </message>
    <message>
        <source>Press ESC to cancel</source>
        <translation>ESC キーでキャンセル</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>ShortcutSettingsPage</name>
    <message>
        <source>Shortcut Conflict</source>
        <translation>ショートカットの競合</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message>
        <source>Reset Shortcuts</source>
        <translation>ショートカットをリセット</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all shortcuts to default?</source>
        <translation>すべてのショートカットをデフォルトに戻しますか？</translation>
    </message>
    <message>
        <source>Shortcuts have been reset to default</source>
        <translation>ショートカットをデフォルトに戻しました</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>キーボードショートカット</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>基本設定</translation>
    </message>
    <message>
        <source>Seek Duration</source>
        <translation>シーク時間</translation>
    </message>
    <message>
        <source>Volume Step</source>
        <translation>音量ステップ</translation>
    </message>
    <message>
        <source>Playback Settings</source>
        <translation>再生設定</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>ヒント</translation>
    </message>
    <message>
        <source>Media keys (play/pause, next, previous) are automatically supported and do not need to be configured.</source>
        <translation>メディアキー（再生/一時停止、次へ、前へ）は自動的に対応しており、設定は不要です。</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>Play/Pause</source>
        <translation>再生/一時停止</translation>
    </message>
    <message>
        <source>Toggle play or pause state</source>
        <translation>再生と一時停止を切り替え</translation>
    </message>
    <message>
        <source>Seek Forward</source>
        <translation>早送り</translation>
    </message>
    <message>
        <source>Seek forward by specified seconds</source>
        <translation>指定した秒数だけ早送り</translation>
    </message>
    <message>
        <source>Seek Backward</source>
        <translation>巻き戻し</translation>
    </message>
    <message>
        <source>Seek backward by specified seconds</source>
        <translation>指定した秒数だけ巻き戻し</translation>
    </message>
    <message>
        <source>Volume Up</source>
        <translation>音量を上げる</translation>
    </message>
    <message>
        <source>Increase volume</source>
        <translation>音量を上げます</translation>
    </message>
    <message>
        <source>Volume Down</source>
        <translation>音量を下げる</translation>
    </message>
    <message>
        <source>Decrease volume</source>
        <translation>音量を下げます</translation>
    </message>
    <message>
        <source>Toggle Fullscreen</source>
        <translation>全画面切り替え</translation>
    </message>
    <message>
        <source>Toggle player fullscreen state</source>
        <translation>プレーヤーの全画面表示を切り替え</translation>
    </message>
    <message>
        <source>Toggle Mute</source>
        <translation>ミュート切り替え</translation>
    </message>
    <message>
        <source>Toggle mute state</source>
        <translation>ミュートを切り替え</translation>
    </message>
    <message>
        <source>Previous Episode</source>
        <translation>前のエピソード</translation>
    </message>
    <message>
        <source>Play previous episode</source>
        <translation>前のエピソードを再生</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>次のエピソード</translation>
    </message>
    <message>
        <source>Play next episode</source>
        <translation>次のエピソードを再生</translation>
    </message>
    <message>
        <source>Toggle Danmaku</source>
        <translation>弾幕切り替え</translation>
    </message>
    <message>
        <source>Toggle danmaku display</source>
        <translation>弾幕の表示を切り替え</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Go back to previous page or close dialog</source>
        <translation>前のページに戻るかダイアログを閉じる</translation>
    </message>
    <message>
        <source>Open Search</source>
        <translation>検索を開く</translation>
    </message>
    <message>
        <source>Open search page</source>
        <translation>検索ページを開く</translation>
    </message>
    <message>
        <source>Window Fullscreen</source>
        <translation>ウィンドウ全画面</translation>
    </message>
    <message>
        <source>Toggle window fullscreen state</source>
        <translation>ウィンドウの全画面表示を切り替え</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>スクリーンショット</translation>
    </message>
    <message>
        <source>Capture current playback frame</source>
        <translation>現在の再生フレームをキャプチャ</translation>
    </message>
    <message>
        <source>Show Info</source>
        <translation>情報を表示</translation>
    </message>
    <message>
        <source>Show playback information panel</source>
        <translation>再生情報パネルを表示</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Settings could not be read; defaults apply</source>
        <translation>設定を読み込めなかったため、既定の設定を使用します</translation>
    </message>
    <message>
        <source>The old file was kept as %1</source>
        <translation>元のファイルは %1 として残してあります</translation>
    </message>
    <message>
        <source>settings (%1)</source>
        <translation>設定（%1）</translation>
    </message>
    <message>
        <source>cache (%1)</source>
        <translation>キャッシュ（%1）</translation>
    </message>
    <message>
        <source>artwork (%1)</source>
        <translation>画像キャッシュ（%1）</translation>
    </message>
    <message>
        <source>Some data cannot be saved on this computer</source>
        <translation>一部のデータをこのコンピューターに保存できません</translation>
    </message>
    <message>
        <source>Shader caching is off</source>
        <translation>シェーダーキャッシュはオフです</translation>
    </message>
    <message>
        <source>The cache folder %1 cannot be written or is full: pages may take a little longer to appear.</source>
        <translation>キャッシュフォルダー %1 に書き込めないか、空きがありません。ページの表示に少し時間がかかる場合があります。</translation>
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
        <translation>スタイル設定</translation>
    </message>
</context>
<context>
    <name>SubtitlePreviewWidget</name>
    <message>
        <source>This is subtitle preview</source>
        <translation>これは字幕のプレビューです</translation>
    </message>
</context>
<context>
    <name>SubtitleSettings</name>
    <message>
        <source>Reset Subtitle Settings</source>
        <translation>字幕設定をリセット</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all subtitle appearance settings to default?</source>
        <translation>字幕の外観設定をすべてデフォルトに戻しますか？</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>基本設定</translation>
    </message>
    <message>
        <source>Subtitle Language Preference</source>
        <translation>字幕言語の設定</translation>
    </message>
    <message>
        <source>Select preferred subtitle language. Auto will choose matching subtitles based on audio language.</source>
        <translation>優先する字幕言語を選びます。自動では音声言語に合う字幕を選びます。</translation>
    </message>
    <message>
        <source>Subtitle Mode</source>
        <translation>字幕モード</translation>
    </message>
    <message>
        <source>Choose how subtitles are displayed.</source>
        <translation>字幕の表示方法を選びます。</translation>
    </message>
    <message>
        <source>Burn Subtitles</source>
        <translation>字幕を焼き込む</translation>
    </message>
    <message>
        <source>Enable Subtitle Preview</source>
        <translation>字幕のプレビューを有効にする</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>文字サイズ</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>文字色</translation>
    </message>
    <message>
        <source>Shadow Effect</source>
        <translation>影の効果</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>縁取りの色</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>縁取りの太さ</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Background Opacity</source>
        <translation>背景不透明度</translation>
    </message>
    <message>
        <source>Position Settings</source>
        <translation>位置の設定</translation>
    </message>
    <message>
        <source>Bottom Position</source>
        <translation>下からの位置</translation>
    </message>
    <message>
        <source>Reset to Default</source>
        <translation>デフォルトに戻す</translation>
    </message>
</context>
<context>
    <name>SubtitleStylePanel</name>
    <message>
        <source>Smaller</source>
        <translation>極小</translation>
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
        <translation>なし</translation>
    </message>
    <message>
        <source>Raised</source>
        <translation>浮き出し</translation>
    </message>
    <message>
        <source>Depressed</source>
        <translation>くぼみ</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>均一</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>Quick Adjust</source>
        <translation>クイック調整</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>テキストサイズ</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>テキスト色</translation>
    </message>
    <message>
        <source>Shadow Effect</source>
        <translation>シャドウ効果</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>縁取り色</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>縁取り幅</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Position Settings</source>
        <translation>位置設定</translation>
    </message>
    <message>
        <source>Bottom Position</source>
        <translation>下部位置</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>New Version Available</source>
        <translation>新しいバージョンがあります</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>後で</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
</context>
<context>
    <name>UserMenu</name>
    <message>
        <source>Sign Out</source>
        <translation>サインアウト</translation>
    </message>
    <message>
        <source>Switch User</source>
        <translation>ユーザーを切り替え</translation>
    </message>
    <message>
        <source>Switch Server</source>
        <translation>サーバーを切り替え</translation>
    </message>
</context>
<context>
    <name>UserSettings</name>
    <message>
        <source>Choose from Gallery</source>
        <translation>ギャラリーから選ぶ</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>ヒント</translation>
    </message>
    <message>
        <source>Remove Avatar</source>
        <translation>アバターを削除</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>サインアウト</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>ログイン中</translation>
    </message>
    <message>
        <source>Basic Information</source>
        <translation>基本情報</translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation>表示名</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>パスワードを変更</translation>
    </message>
    <message>
        <source>Change Avatar</source>
        <translation>アバターを変更</translation>
    </message>
    <message>
        <source>Server Information</source>
        <translation>サーバー情報</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>サーバー</translation>
    </message>
    <message>
        <source>Server Version</source>
        <translation>サーバーのバージョン</translation>
    </message>
    <message>
        <source>User ID</source>
        <translation>ユーザー ID</translation>
    </message>
    <message>
        <source>Tip: %1?</source>
        <translation>ヒント：%1？</translation>
    </message>
</context>
<context>
    <name>UserSwitchDialog</name>
    <message>
        <source>Switch User</source>
        <translation>ユーザーを切り替え</translation>
    </message>
    <message>
        <source>No public users available</source>
        <translation>公開ユーザーがいません</translation>
    </message>
    <message>
        <source>Current User</source>
        <translation>現在のユーザー</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>サインイン</translation>
    </message>
</context>
<context>
    <name>Library</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Date Added</source>
        <translation>追加日</translation>
    </message>
    <message>
        <source>Release Date</source>
        <translation>公開日</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>評価</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Runtime</source>
        <translation>再生時間</translation>
    </message>
    <message>
        <source>Critic Rating</source>
        <translation>評論家の評価</translation>
    </message>
    <message>
        <source>Date Played</source>
        <translation>再生日</translation>
    </message>
    <message>
        <source>Play Count</source>
        <translation>再生回数</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>ランダム</translation>
    </message>
    <message>
        <source>Last Content Added</source>
        <translation>最近追加されたコンテンツ</translation>
    </message>
    <message>
        <source>Last Content Premiere</source>
        <translation>最近初公開のコンテンツ</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>映画</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>おすすめ</translation>
    </message>
    <message>
        <source>Trailers</source>
        <translation>予告編</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>ジャンル</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Shows</source>
        <translation>番組</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>近日公開</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>ネットワーク</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>エピソード</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Unplayed</source>
        <translation>未再生</translation>
    </message>
    <message>
        <source>Played</source>
        <translation>再生済み</translation>
    </message>
    <message>
        <source> min</source>
        <translation> 分</translation>
    </message>
    <message>
        <source>h </source>
        <translation>時間 </translation>
    </message>
    <message>
        <source>m</source>
        <translation>分</translation>
    </message>
</context>
<context>
    <name>noxa::AboutController</name>
    <message>
        <source>Cache cleared with errors</source>
        <translation>キャッシュを消去しましたが、エラーがありました</translation>
    </message>
    <message>
        <source>Cache cleared successfully</source>
        <translation>キャッシュを消去しました</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>最新の状態です</translation>
    </message>
    <message>
        <source>Could not check for updates. Check your network and try again.</source>
        <translation>アップデートを確認できませんでした。ネットワークを確認してもう一度お試しください。</translation>
    </message>
    <message>
        <source>Could not clear the image cache</source>
        <translation>画像キャッシュを削除できませんでした</translation>
    </message>
</context>
<context>
    <name>noxa::AppNavigation</name>
    <message>
        <source>This page is not available yet</source>
        <translation>このページはまだ利用できません</translation>
    </message>
</context>
<context>
    <name>noxa::AsyncListModel</name>
    <message>
        <source>Unknown error</source>
        <translation>不明なエラー</translation>
    </message>
</context>
<context>
    <name>noxa::DanmakuSettingsPageModel</name>
    <message>
        <source>Bilibili</source>
        <translation>ビリビリ</translation>
    </message>
    <message>
        <source>Gamer (Bahamut)</source>
        <translation>Gamer（バハムート）</translation>
    </message>
    <message>
        <source>iQIYI</source>
        <translation>iQIYI</translation>
    </message>
    <message>
        <source>Tencent Video</source>
        <translation>テンセントビデオ</translation>
    </message>
    <message>
        <source>Youku</source>
        <translation>Youku</translation>
    </message>
    <message>
        <source>DanDan Play</source>
        <translation>DanDan Play</translation>
    </message>
    <message>
        <source>No Filter</source>
        <translation>フィルターなし</translation>
    </message>
    <message>
        <source>Not Set</source>
        <translation>未設定</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>keywords, sources</comment>
        <translation>%1、%2</translation>
    </message>
    <message numerus="yes">
        <source>%n keyword(s)</source>
        <translation>
            <numerusform>キーワード %n 件</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n source(s)</source>
        <translation>
            <numerusform>ソース %n 件</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>noxa::DetailPageController</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>エピソード一覧を取得できません</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>お気に入りに追加</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>お気に入りから削除</translation>
    </message>
    <message>
        <source>Mark as Played</source>
        <translation>視聴済みにする</translation>
    </message>
    <message>
        <source>Mark as Unplayed</source>
        <translation>未視聴にする</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>読み込みに失敗しました：</translation>
    </message>
    <message>
        <source>Studio</source>
        <translation>スタジオ</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>ジャンル</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>ビデオ</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>オーディオ</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>External Links</source>
        <translation>外部リンク</translation>
    </message>
    <message>
        <source>Failed to open link: </source>
        <translation>リンクを開けませんでした：</translation>
    </message>
</context>
<context>
    <name>noxa::FilePicker</name>
    <message>
        <source>The folder picker cannot be opened</source>
        <translation>フォルダー選択画面を開けません</translation>
    </message>
    <message>
        <source>The file picker cannot be opened</source>
        <translation>ファイル選択画面を開けません</translation>
    </message>
</context>
<context>
    <name>noxa::HomePageController</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>エピソード一覧を取得できません</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>エラー：</translation>
    </message>
</context>
<context>
    <name>noxa::ImageEditController</name>
    <message>
        <source>Image uploaded</source>
        <translation>画像をアップロードしました</translation>
    </message>
    <message>
        <source>Image deleted</source>
        <translation>画像を削除しました</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>結果が見つかりません</translation>
    </message>
</context>
<context>
    <name>noxa::LibraryController</name>
    <message>
        <source>Load Failed: </source>
        <translation>読み込み失敗：</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Load Failed</source>
        <translation>読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Nothing to play</source>
        <translation>再生できるものがありません</translation>
    </message>
</context>
<context>
    <name>noxa::LoginController</name>
    <message>
        <source>Please enter server address</source>
        <translation>サーバーアドレスを入力してください</translation>
    </message>
    <message>
        <source>Cannot connect to server, please check the address</source>
        <translation>サーバーに接続できません。アドレスを確認してください</translation>
    </message>
    <message>
        <source>Connection failed: </source>
        <translation>接続に失敗しました: </translation>
    </message>
    <message>
        <source>Please enter username</source>
        <translation>ユーザー名を入力してください</translation>
    </message>
    <message>
        <source>The server answered, but it could not be saved: </source>
        <translation>サーバーは応答しましたが、保存できませんでした: </translation>
    </message>
</context>
<context>
    <name>noxa::MetadataEditController</name>
    <message>
        <source>Save failed: </source>
        <translation>保存に失敗しました：</translation>
    </message>
    <message>
        <source>Metadata saved</source>
        <translation>メタデータを保存しました</translation>
    </message>
</context>
<context>
    <name>noxa::MetadataIdentifyController</name>
    <message>
        <source>Search failed: </source>
        <translation>検索に失敗しました：</translation>
    </message>
    <message>
        <source>Apply failed: </source>
        <translation>適用に失敗しました：</translation>
    </message>
    <message>
        <source>Identification applied</source>
        <translation>識別結果を適用しました</translation>
    </message>
</context>
<context>
    <name>noxa::MetadataRefreshController</name>
    <message>
        <source>Refresh failed: </source>
        <translation>更新に失敗しました：</translation>
    </message>
    <message>
        <source>Metadata refresh submitted</source>
        <translation>メタデータの更新を送信しました</translation>
    </message>
</context>
<context>
    <name>noxa::PlaybackInfoModel</name>
    <message>
        <source>Video</source>
        <translation>ビデオ</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>コーデック</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>フレームレート</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>ビットレート</translation>
    </message>
    <message>
        <source>Pixel Format</source>
        <translation>ピクセルフォーマット</translation>
    </message>
    <message>
        <source>Color Space</source>
        <translation>色空間</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>オーディオ</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>サンプルレート</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Container</source>
        <translation>コンテナ</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>ファイルサイズ</translation>
    </message>
    <message>
        <source>Play Method</source>
        <translation>再生方法</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>プロトコル</translation>
    </message>
    <message>
        <source>File Path</source>
        <translation>ファイルパス</translation>
    </message>
    <message>
        <source>Playback Stats</source>
        <translation>再生統計</translation>
    </message>
    <message>
        <source>Cache Speed</source>
        <translation>キャッシュ速度</translation>
    </message>
    <message>
        <source>Buffering</source>
        <translation>バッファリング</translation>
    </message>
    <message>
        <source>Cached Ahead</source>
        <translation>先読み済み</translation>
    </message>
    <message>
        <source>Dropped Frames</source>
        <translation>ドロップフレーム</translation>
    </message>
    <message>
        <source>Playback Speed</source>
        <translation>再生速度</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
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
        <translation> 件のコメント</translation>
    </message>
    <message>
        <source>No matching danmaku found</source>
        <translation>一致するコメントが見つかりません</translation>
    </message>
    <message>
        <source>No matching danmaku found on any platform</source>
        <translation>どのプラットフォームでも一致する弾幕が見つかりません</translation>
    </message>
    <message>
        <source>No matching danmaku source found</source>
        <translation>一致する弾幕ソースが見つかりません</translation>
    </message>
    <message>
        <source>This show has no episode list</source>
        <translation>この番組にはエピソード情報がありません</translation>
    </message>
    <message>
        <source>No matching show found</source>
        <translation>一致する番組が見つかりません</translation>
    </message>
    <message>
        <source>Match failed: %1</source>
        <translation>マッチに失敗しました: %1</translation>
    </message>
    <message>
        <source>Danmaku match error: %1</source>
        <translation>弾幕マッチでエラー: %1</translation>
    </message>
    <message>
        <source>No danmaku for this episode</source>
        <translation>このエピソードには弾幕がありません</translation>
    </message>
    <message>
        <source>Failed to load danmaku: %1</source>
        <translation>弾幕の読み込みに失敗しました: %1</translation>
    </message>
    <message>
        <source>Load failed: %1</source>
        <translation>読み込みに失敗しました: %1</translation>
    </message>
</context>
<context>
    <name>noxa::PlayerPage</name>
    <message>
        <source>Unable to load playback info</source>
        <translation>再生情報を取得できません</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>読み込み失敗：</translation>
    </message>
    <message>
        <source>Unable to switch episode</source>
        <translation>エピソードを切り替えられません</translation>
    </message>
    <message>
        <source>Server is restarting...</source>
        <translation>サーバーを再起動しています...</translation>
    </message>
    <message>
        <source>Server is shutting down...</source>
        <translation>サーバーをシャットダウンしています...</translation>
    </message>
    <message>
        <source>Server restart required</source>
        <translation>サーバーの再起動が必要です</translation>
    </message>
    <message>
        <source>This feature is coming soon</source>
        <translation>この機能は近日公開予定です</translation>
    </message>
    <message>
        <source>The stream ended before the end of the video</source>
        <translation>動画の終わりより前にストリームが途切れました</translation>
    </message>
    <message>
        <source>The server does not have this item; it may have been removed</source>
        <translation>サーバーにこのアイテムがありません。削除された可能性があります</translation>
    </message>
</context>
<context>
    <name>noxa::PlayerPanelPresenter</name>
    <message>
        <source>Playlist</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>Audio Track</source>
        <translation>音声トラック</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Playback Info</source>
        <translation>再生情報</translation>
    </message>
    <message>
        <source>Playback Settings</source>
        <translation>再生設定</translation>
    </message>
    <message>
        <source>No more episodes</source>
        <translation>これ以上エピソードはありません</translation>
    </message>
    <message>
        <source>S%1:E%2 · %3</source>
        <translation>S%1:E%2 · %3</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Audio Track </source>
        <translation>音声トラック </translation>
    </message>
    <message>
        <source>Close Subtitle</source>
        <translation>字幕を閉じる</translation>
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
        <translation>リモート画像をダウンロードしました</translation>
    </message>
</context>
<context>
    <name>noxa::ResumeHistoryServices</name>
    <message>
        <source>Load Failed: </source>
        <translation>読み込みに失敗しました：</translation>
    </message>
    <message>
        <source>Unable to get episode list</source>
        <translation>エピソード一覧を取得できません</translation>
    </message>
</context>
<context>
    <name>noxa::ScreenshotController</name>
    <message>
        <source>Every file name for this picture is taken</source>
        <translation>この画像に使えるファイル名がありません</translation>
    </message>
    <message>
        <source>Screenshot Failed</source>
        <translation>スクリーンショットに失敗しました</translation>
    </message>
    <message>
        <source>Screenshot Saved</source>
        <translation>スクリーンショットを保存しました</translation>
    </message>
    <message>
        <source>Failed to save screenshot</source>
        <translation>スクリーンショットの保存に失敗しました</translation>
    </message>
    <message>
        <source>Screenshot copied to clipboard</source>
        <translation>スクリーンショットをクリップボードにコピーしました</translation>
    </message>
    <message>
        <source>Failed to copy screenshot to clipboard</source>
        <translation>クリップボードへのコピーに失敗しました</translation>
    </message>
    <message>
        <source>No folder on this computer was chosen</source>
        <translation>このコンピューター上のフォルダーが選択されていません</translation>
    </message>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>フォルダー %1 は存在しません</translation>
    </message>
</context>
<context>
    <name>noxa::SearchHistoryNotifier</name>
    <message>
        <source>Search history could not be saved: </source>
        <translation>検索履歴を保存できませんでした：</translation>
    </message>
</context>
<context>
    <name>noxa::SearchServices</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>エピソード一覧を取得できません</translation>
    </message>
</context>
<context>
    <name>noxa::ServerPickerController</name>
    <message>
        <source>Please enter server address</source>
        <translation>サーバーアドレスを入力してください</translation>
    </message>
    <message>
        <source>Could not update server &quot;%1&quot;</source>
        <translation>サーバー「%1」を更新できませんでした</translation>
    </message>
    <message>
        <source>Server &quot;%1&quot; updated</source>
        <translation>サーバー「%1」を更新しました</translation>
    </message>
    <message>
        <source>Could not delete server &quot;%1&quot;</source>
        <translation>サーバー「%1」を削除できませんでした</translation>
    </message>
    <message>
        <source>Server &quot;%1&quot; deleted</source>
        <translation>サーバー「%1」を削除しました</translation>
    </message>
</context>
<context>
    <name>noxa::SettingsLogic</name>
    <message>
        <source>Display</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Home Screen</source>
        <translation>ホーム画面</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>External Player</source>
        <translation>外部プレーヤー</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>ショートカット</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>Danmaku</source>
        <translation>弾幕</translation>
    </message>
    <message>
        <source>User Profile</source>
        <translation>ユーザープロフィール</translation>
    </message>
    <message>
        <source>About</source>
        <translation>このアプリについて</translation>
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
        <translation>自動</translation>
    </message>
    <message>
        <source>Follow Language</source>
        <translation>言語に従う</translation>
    </message>
    <message>
        <source>Auto (Based on device settings)</source>
        <translation>自動（デバイス設定に基づく）</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>デスクトップ</translation>
    </message>
    <message>
        <source>TV</source>
        <translation>テレビ</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>青</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>緑</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>オレンジ</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>ピンク</translation>
    </message>
    <message>
        <source>Latest</source>
        <translation>最新</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>ランダム</translation>
    </message>
    <message>
        <source>My Media</source>
        <translation>マイメディア</translation>
    </message>
    <message>
        <source>My Media (Small)</source>
        <translation>マイメディア（小）</translation>
    </message>
    <message>
        <source>Continue Watching</source>
        <translation>視聴を続ける</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>続きを聴く</translation>
    </message>
    <message>
        <source>Latest Media</source>
        <translation>最新メディア</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>次に見る</translation>
    </message>
    <message>
        <source>Live TV</source>
        <translation>ライブTV</translation>
    </message>
    <message>
        <source>Active Recordings</source>
        <translation>録画中</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>バランス</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Enable Cinema Mode</source>
        <translation>シネマモードを有効にする</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Only Forced Subtitles</source>
        <translation>強制字幕のみ</translation>
    </message>
    <message>
        <source>Always Show</source>
        <translation>常に表示</translation>
    </message>
    <message>
        <source>Smaller</source>
        <translation>より小さい</translation>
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
        <translation>より大きい</translation>
    </message>
    <message>
        <source>Extra Large</source>
        <translation>特大</translation>
    </message>
    <message>
        <source>Raised</source>
        <translation>浮き出し</translation>
    </message>
    <message>
        <source>Depressed</source>
        <translation>くぼみ</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>均一</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>Built-in (Bilibili, etc.)</source>
        <translation>内蔵（ビリビリなど）</translation>
    </message>
    <message>
        <source>DanDan Play API</source>
        <translation>DanDan Play API</translation>
    </message>
    <message>
        <source>Hybrid Mode</source>
        <translation>ハイブリッドモード</translation>
    </message>
    <message>
        <source>Auto (based on studio)</source>
        <translation>自動（スタジオに基づく）</translation>
    </message>
    <message>
        <source>Bilibili</source>
        <translation>ビリビリ</translation>
    </message>
    <message>
        <source>iQIYI</source>
        <translation>iQIYI</translation>
    </message>
    <message>
        <source>Youku</source>
        <translation>Youku</translation>
    </message>
    <message>
        <source>Tencent Video</source>
        <translation>テンセントビデオ</translation>
    </message>
    <message>
        <source>Mango TV</source>
        <translation>Mango TV</translation>
    </message>
    <message>
        <source>No conversion</source>
        <translation>変換しない</translation>
    </message>
    <message>
        <source>Convert to Simplified</source>
        <translation>簡体字に変換</translation>
    </message>
    <message>
        <source>Convert to Traditional</source>
        <translation>繁体字に変換</translation>
    </message>
    <message>
        <source>Extra Thin</source>
        <translation>極細</translation>
    </message>
    <message>
        <source>Thin</source>
        <translation>細</translation>
    </message>
    <message>
        <source>Light</source>
        <comment>font weight</comment>
        <translation>やや細</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Medium</source>
        <comment>font weight</comment>
        <translation>中太</translation>
    </message>
    <message>
        <source>Semi Bold</source>
        <translation>やや太</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>太</translation>
    </message>
    <message>
        <source>Extra Bold</source>
        <translation>極太</translation>
    </message>
    <message>
        <source>Black</source>
        <comment>font weight</comment>
        <translation>超極太</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黒</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>シアン</translation>
    </message>
    <message>
        <source>Dark Gray</source>
        <translation>ダークグレー</translation>
    </message>
    <message>
        <source>Dim Gray</source>
        <translation>ディムグレー</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>グレー</translation>
    </message>
    <message>
        <source>Light Gray</source>
        <translation>ライトグレー</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>ライム</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>マゼンタ</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>赤</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>シルバー</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白</translation>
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
        <translation>サーバーを切り替えられませんでした</translation>
    </message>
    <message>
        <source>Switched to &quot;%1&quot;</source>
        <translation>「%1」に切り替えました</translation>
    </message>
    <message>
        <source>No more episodes</source>
        <translation>これ以上エピソードはありません</translation>
    </message>
    <message>
        <source>Failed to get next episode: </source>
        <translation>次のエピソードを取得できませんでした: </translation>
    </message>
</context>
<context>
    <name>noxa::UpdateCheckService</name>
    <message>
        <source>This download address is not on the release site and was not opened.</source>
        <translation>このダウンロード先はリリースサイトではないため、開きませんでした。</translation>
    </message>
</context>
<context>
    <name>noxa::UserNotifier</name>
    <message>
        <source>Sign-in will not be remembered</source>
        <translation>このサインインは記憶されません</translation>
    </message>
    <message>
        <source>The keyring did not store it: you will sign in again after a restart.</source>
        <translation>キーリングに保存されませんでした。再起動後にもう一度サインインしてください。</translation>
    </message>
    <message>
        <source>Sign-in and settings will not be remembered</source>
        <translation>ログイン情報と設定は保存されません</translation>
    </message>
    <message>
        <source>%1. Changes hold until the program ends.</source>
        <translation>%1。変更はプログラムを終了するまで有効です。</translation>
    </message>
    <message>
        <source>Your sign-in is no longer valid</source>
        <translation>ログインの有効期限が切れました</translation>
    </message>
    <message>
        <source>Please sign in again.</source>
        <translation>もう一度ログインしてください。</translation>
    </message>
</context>
<context>
    <name>noxa::UserSettingsController</name>
    <message>
        <source>Please enter username</source>
        <translation>ユーザー名を入力してください</translation>
    </message>
    <message>
        <source>Changes saved</source>
        <translation>変更を保存しました</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>読み込みに失敗しました: </translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>パスワードが一致しません</translation>
    </message>
    <message>
        <source>New password cannot be empty</source>
        <translation>新しいパスワードを入力してください</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>パスワードを変更しました</translation>
    </message>
    <message>
        <source>Failed to change password: </source>
        <translation>パスワードの変更に失敗しました: </translation>
    </message>
    <message>
        <source>Failed to upload avatar: </source>
        <translation>アバターのアップロードに失敗しました: </translation>
    </message>
    <message>
        <source>The picture is larger than 20 MB</source>
        <translation>画像が 20 MB を超えています</translation>
    </message>
    <message>
        <source>Avatar uploaded successfully</source>
        <translation>アバターをアップロードしました</translation>
    </message>
    <message>
        <source>Avatar removed</source>
        <translation>アバターを削除しました</translation>
    </message>
    <message>
        <source>Failed to remove avatar: </source>
        <translation>アバターの削除に失敗しました: </translation>
    </message>
</context>
<context>
    <name>noxa::UserSwitchController</name>
    <message>
        <source>Failed to get user list</source>
        <translation>ユーザー一覧を取得できませんでした</translation>
    </message>
</context>
<context>
    <name>noxa::display</name>
    <message>
        <source>Episode %1</source>
        <translation>第%1話</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>映画</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>シリーズ</translation>
    </message>
    <message>
        <source>Season %1 Episode %2</source>
        <translation>シーズン%1 第%2話</translation>
    </message>
    <message>
        <source>Season %1</source>
        <translation>シーズン%1</translation>
    </message>
</context>
<context>
    <name>AudioTrackPanelContent</name>
    <message>
        <source>No audio tracks available</source>
        <translation>利用できる音声トラックがありません</translation>
    </message>
</context>
<context>
    <name>DanmakuWave</name>
    <message>
        <source>All: %1</source>
        <translation>すべて: %1</translation>
    </message>
</context>
<context>
    <name>Duration</name>
    <message>
        <source>%1m</source>
        <translation>%1分</translation>
    </message>
    <message>
        <source>%1h %2m</source>
        <translation>%1時間 %2分</translation>
    </message>
    <message>
        <source>%1h</source>
        <translation>%1時間</translation>
    </message>
</context>
<context>
    <name>ServerConfigService</name>
    <message>
        <source>The server does not exist</source>
        <translation>サーバーが存在しません</translation>
    </message>
    <message>
        <source>This server address already exists</source>
        <translation>このサーバーアドレスは既に存在します</translation>
    </message>
</context>
<context>
    <name>noxa::EmbyApi</name>
    <message>
        <source>The server address cannot be empty</source>
        <translation>サーバーアドレスを入力してください</translation>
    </message>
    <message>
        <source>Refused a redirect from https to http: %1</source>
        <translation>https から http へのリダイレクトを拒否しました: %1</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>リダイレクトが多すぎます</translation>
    </message>
    <message>
        <source>Refused to follow a redirect to another origin: %1</source>
        <translation>別のオリジンへのリダイレクトを拒否しました: %1</translation>
    </message>
    <message>
        <source>Request cancelled</source>
        <translation>リクエストはキャンセルされました</translation>
    </message>
    <message>
        <source>No connection within %1 ms</source>
        <translation>%1 ms 以内に接続できませんでした</translation>
    </message>
    <message>
        <source>No data received for %1 ms</source>
        <translation>%1 ms の間データを受信しませんでした</translation>
    </message>
    <message>
        <source>The request did not finish within %1 ms</source>
        <translation>リクエストが %1 ms 以内に完了しませんでした</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than the limit of %1 bytes</source>
        <translation>サーバーの応答が上限の %1 バイトを超えました</translation>
    </message>
    <message>
        <source>Incomplete answer (%1/%2 bytes)</source>
        <translation>応答が不完全です（%1/%2 バイト）</translation>
    </message>
    <message>
        <source>Cannot read the JSON the server returned: %1</source>
        <translation>サーバーが返した JSON を読み取れません: %1</translation>
    </message>
    <message>
        <source>The server returned status code %1</source>
        <translation>サーバーがステータスコード %1 を返しました</translation>
    </message>
    <message>
        <source>Connection timed out, please check the network</source>
        <translation>接続がタイムアウトしました。ネットワークを確認してください</translation>
    </message>
    <message>
        <source>Cannot connect to the server</source>
        <translation>サーバーに接続できません</translation>
    </message>
    <message>
        <source>Request failed: %1</source>
        <translation>リクエストに失敗しました: %1</translation>
    </message>
    <message>
        <source>Server error, please try again later</source>
        <translation>サーバーエラーです。しばらくしてから再試行してください</translation>
    </message>
    <message>
        <source>Connection timed out, please check the network or the server address</source>
        <translation>接続がタイムアウトしました。ネットワークまたはサーバーアドレスを確認してください</translation>
    </message>
    <message>
        <source>Cannot connect to the server, please check the server address</source>
        <translation>サーバーに接続できません。サーバーアドレスを確認してください</translation>
    </message>
    <message>
        <source>The server answered in an unexpected format; the server address may be wrong</source>
        <translation>サーバーの応答形式が正しくありません。サーバーアドレスが間違っている可能性があります</translation>
    </message>
    <message>
        <source>Unexpected server response (status code: %1)</source>
        <translation>サーバーの応答が異常です（ステータスコード: %1）</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Sign-in failed: %1</source>
        <translation>ログインに失敗しました: %1</translation>
    </message>
    <message>
        <source>Not allowed to play this item</source>
        <translation>この項目を再生する権限がありません</translation>
    </message>
    <message>
        <source>The server has no compatible stream format; check the video file or the transcoding settings</source>
        <translation>サーバーに互換性のあるストリーム形式がありません。動画ファイルまたはトランスコード設定を確認してください</translation>
    </message>
    <message>
        <source>Too many requests, please try again later</source>
        <translation>リクエストが多すぎます。しばらくしてから再試行してください</translation>
    </message>
    <message>
        <source>Failed to get playback information: %1</source>
        <translation>再生情報の取得に失敗しました: %1</translation>
    </message>
    <message>
        <source>The server refused the request (status code: %1)</source>
        <translation>サーバーがリクエストを拒否しました（ステータスコード: %1）</translation>
    </message>
    <message>
        <source>The server refused the request (status code: %1): %2</source>
        <translation>サーバーがリクエストを拒否しました（ステータスコード: %1）: %2</translation>
    </message>
    <message>
        <source>The server returned no item</source>
        <translation>サーバーから項目が返されませんでした</translation>
    </message>
    <message>
        <source>The server returned no item: %1</source>
        <translation>サーバーから項目が返されませんでした: %1</translation>
    </message>
    <message>
        <source>Not an image file</source>
        <translation>画像ファイルではありません</translation>
    </message>
    <message>
        <source>The server answered in an unexpected format, please check the server address</source>
        <translation>サーバーの応答形式が正しくありません。サーバーアドレスを確認してください</translation>
    </message>
    <message>
        <source>Sign-in failed (status code: %1)</source>
        <translation>ログインに失敗しました（ステータスコード: %1）</translation>
    </message>
    <message>
        <source>Sign-in failed</source>
        <translation>ログインに失敗しました</translation>
    </message>
    <message>
        <source>The connection to the server was lost</source>
        <translation>サーバーとの接続が切断されました</translation>
    </message>
</context>
</TS>
