<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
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
</TS>
