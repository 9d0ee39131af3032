<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>LoginPage</name>
    <message>
        <source>Connect to Server</source>
        <translation>서버에 연결</translation>
    </message>
    <message>
        <source>Select User</source>
        <translation>사용자 선택</translation>
    </message>
    <message>
        <source>Sign in to your account</source>
        <translation>계정에 로그인</translation>
    </message>
    <message>
        <source>Select Server</source>
        <translation>서버 선택</translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>서버 주소</translation>
    </message>
    <message>
        <source>e.g. %1 %2 %3</source>
        <translation>예: %1 %2 %3</translation>
    </message>
    <message>
        <source>or</source>
        <translation>또는</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>버전 %1</translation>
    </message>
    <message>
        <source>Select Account</source>
        <translation>계정 선택</translation>
    </message>
    <message>
        <source>Manual Login</source>
        <translation>직접 로그인</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>사용자 이름</translation>
    </message>
    <message>
        <source>Please enter password</source>
        <translation>비밀번호를 입력하세요</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>연결</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>로그인</translation>
    </message>
    <message>
        <source>Select Existing Server</source>
        <translation>기존 서버 선택</translation>
    </message>
    <message>
        <source>Change Server</source>
        <translation>서버 변경</translation>
    </message>
</context>
<context>
    <name>QuickServerSelectDialog</name>
    <message>
        <source>Select Server</source>
        <translation>서버 선택</translation>
    </message>
    <message>
        <source>No servers added yet</source>
        <translation>아직 추가된 서버가 없습니다</translation>
    </message>
    <message>
        <source>Tap &quot;Add Server&quot; button to add your first Emby server</source>
        <translation>&quot;서버 추가&quot; 버튼을 눌러 첫 번째 Emby 서버를 추가하세요</translation>
    </message>
    <message>
        <source>Add New Server</source>
        <translation>새 서버 추가</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>서버 주소</translation>
    </message>
    <message>
        <source>e.g. %1 %2 %3</source>
        <translation>예: %1 %2 %3</translation>
    </message>
    <message>
        <source>or</source>
        <translation>또는</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
    <message>
        <source>Confirm Delete</source>
        <translation>삭제 확인</translation>
    </message>
    <message>
        <source>Are you sure you want to delete server &quot;%1&quot;?</source>
        <translation>서버 &quot;%1&quot;을(를) 삭제하시겠습니까?</translation>
    </message>
    <message>
        <source>This action cannot be undone.</source>
        <translation>이 작업은 되돌릴 수 없습니다.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
</context>
<context>
    <name>noxa::LoginController</name>
    <message>
        <source>Please enter server address</source>
        <translation>서버 주소를 입력하세요</translation>
    </message>
    <message>
        <source>Cannot connect to server, please check the address</source>
        <translation>서버에 연결할 수 없습니다. 주소를 확인하세요</translation>
    </message>
    <message>
        <source>Connection failed: </source>
        <translation>연결 실패: </translation>
    </message>
    <message>
        <source>Please enter username</source>
        <translation>사용자 이름을 입력하세요</translation>
    </message>
</context>
<context>
    <name>noxa::ServerPickerController</name>
    <message>
        <source>Please enter server address</source>
        <translation>서버 주소를 입력하세요</translation>
    </message>
    <message>
        <source>Could not update server &quot;%1&quot;</source>
        <translation>서버 &quot;%1&quot;을(를) 업데이트하지 못했습니다</translation>
    </message>
    <message>
        <source>Server &quot;%1&quot; updated</source>
        <translation>서버 &quot;%1&quot;이(가) 업데이트되었습니다</translation>
    </message>
    <message>
        <source>Could not delete server &quot;%1&quot;</source>
        <translation>서버 &quot;%1&quot;을(를) 삭제하지 못했습니다</translation>
    </message>
    <message>
        <source>Server &quot;%1&quot; deleted</source>
        <translation>서버 &quot;%1&quot;이(가) 삭제되었습니다</translation>
    </message>
</context>
</TS>
