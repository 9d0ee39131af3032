<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>AboutSettings</name>
    <message>
        <source>Tip</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>All cached data will be deleted. Continue?</source>
        <translation>캐시된 데이터가 모두 삭제됩니다. 계속할까요?</translation>
    </message>
    <message>
        <source>Clear All Cache</source>
        <translation>모든 캐시 지우기</translation>
    </message>
    <message>
        <source>Clear Image Cache</source>
        <translation>이미지 캐시 지우기</translation>
    </message>
    <message>
        <source>Cache Management</source>
        <translation>캐시 관리</translation>
    </message>
    <message>
        <source>Database Cache</source>
        <translation>데이터베이스 캐시</translation>
    </message>
    <message>
        <source>Image Cache</source>
        <translation>이미지 캐시</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>합계</translation>
    </message>
    <message>
        <source>App Info</source>
        <translation>앱 정보</translation>
    </message>
    <message>
        <source>App Name</source>
        <translation>앱 이름</translation>
    </message>
    <message>
        <source>App Version</source>
        <translation>앱 버전</translation>
    </message>
    <message>
        <source>Qt Version</source>
        <translation>Qt 버전</translation>
    </message>
    <message>
        <source>Media Engine</source>
        <translation>미디어 엔진</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>기기 정보</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>플랫폼</translation>
    </message>
    <message>
        <source>OS Version</source>
        <translation>OS 버전</translation>
    </message>
    <message>
        <source>Build Mode</source>
        <translation>빌드 모드</translation>
    </message>
    <message>
        <source>Flavor</source>
        <translation>플레이버</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>로그</translation>
    </message>
    <message>
        <source>No log files found</source>
        <translation>로그 파일이 없습니다</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>업데이트 확인</translation>
    </message>
</context>
<context>
    <name>AddExternalPlayerDialog</name>
    <message>
        <source>Executable Path</source>
        <translation>실행 파일 경로</translation>
    </message>
    <message>
        <source>Add External Player</source>
        <translation>외부 플레이어 추가</translation>
    </message>
    <message>
        <source>Player Name</source>
        <translation>플레이어 이름</translation>
    </message>
    <message>
        <source>e.g. VLC</source>
        <translation>예: VLC</translation>
    </message>
    <message>
        <source>e.g. /usr/bin/vlc</source>
        <translation>예: /usr/bin/vlc</translation>
    </message>
    <message>
        <source>Argument Template</source>
        <translation>인수 템플릿</translation>
    </message>
    <message>
        <source>e.g. </source>
        <translation>예: </translation>
    </message>
    <message>
        <source>Use {url} as the video stream URL</source>
        <translation>{url}을 동영상 스트림 URL로 사용합니다</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>추가</translation>
    </message>
</context>
<context>
    <name>AppDrawer</name>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>홈</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>My Media</source>
        <translation>내 미디어</translation>
    </message>
    <message>
        <source>Load Failed</source>
        <translation>불러오기 실패</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>Exit App</source>
        <translation>앱 종료</translation>
    </message>
</context>
<context>
    <name>AppHeader</name>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>홈</translation>
    </message>
    <message>
        <source>Open navigation menu</source>
        <translation>탐색 메뉴 열기</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Exit Fullscreen</source>
        <translation>전체 화면 종료</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>전체 화면</translation>
    </message>
</context>
<context>
    <name>AppLayout</name>
    <message>
        <source>Press again to exit</source>
        <translation>한 번 더 누르면 종료됩니다</translation>
    </message>
</context>
<context>
    <name>AvatarCameraDialog</name>
    <message>
        <source>Failed to upload avatar: </source>
        <translation>아바타 업로드 실패: </translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>사진 찍기</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>AvatarOptionsSheet</name>
    <message>
        <source>Choose from Gallery</source>
        <translation>갤러리에서 선택</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>사진 찍기</translation>
    </message>
    <message>
        <source>Remove Avatar</source>
        <translation>아바타 삭제</translation>
    </message>
</context>
<context>
    <name>ChangePasswordDialog</name>
    <message>
        <source>Change Password</source>
        <translation>비밀번호 변경</translation>
    </message>
    <message>
        <source>Current Password</source>
        <translation>현재 비밀번호</translation>
    </message>
    <message>
        <source>New Password</source>
        <translation>새 비밀번호</translation>
    </message>
    <message>
        <source>Confirm New Password</source>
        <translation>새 비밀번호 확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>DanmakuApiUrlDialog</name>
    <message>
        <source>Custom API URL</source>
        <translation>사용자 지정 API URL</translation>
    </message>
    <message>
        <source>Leave blank to use official API. For custom API, enter full URL (e.g., %1)</source>
        <translation>비워 두면 공식 API를 사용합니다. 사용자 지정 API는 전체 URL을 입력하세요 (예: %1)</translation>
    </message>
    <message>
        <source>Enter a full http:// or https:// address, or leave the field blank.</source>
        <translation>http:// 또는 https://로 시작하는 전체 주소를 입력하거나 비워 두세요.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>DanmakuDiscardDialog</name>
    <message>
        <source>Tip</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Tip: there are unsaved changes. Discard them?</source>
        <translation>알림: 저장되지 않은 변경 사항이 있습니다. 버리시겠습니까?</translation>
    </message>
</context>
<context>
    <name>DanmakuFilterDialog</name>
    <message>
        <source>Danmaku Filter</source>
        <translation>탄막 필터</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>키워드</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>출처</translation>
    </message>
    <message>
        <source>No blocked keywords</source>
        <translation>차단된 키워드가 없습니다</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>DanmakuKeywordEditor</name>
    <message>
        <source>Enter keyword</source>
        <translation>키워드 입력</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>추가</translation>
    </message>
</context>
<context>
    <name>DanmakuLinkRow</name>
    <message>
        <source>Restore Default</source>
        <translation>기본값 복원</translation>
    </message>
</context>
<context>
    <name>DanmakuPanel</name>
    <message>
        <source>Unknown</source>
        <translation>알 수 없음</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n개</numerusform>
        </translation>
    </message>
    <message>
        <source>Switched to: %1 - %2</source>
        <translation>전환됨: %1 - %2</translation>
    </message>
    <message>
        <source>Load failed</source>
        <translation>불러오기 실패</translation>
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
            <numerusform>%n화</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n result(s)</source>
        <translation>
            <numerusform>결과 %n개</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DanmakuPanelInfoTab</name>
    <message>
        <source>Current Danmaku Source</source>
        <translation>현재 탄막 소스</translation>
    </message>
    <message>
        <source>No Source Matched</source>
        <translation>일치하는 소스 없음</translation>
    </message>
    <message>
        <source>No danmaku source matched, please search and match in Manual Match tab</source>
        <translation>일치하는 탄막 소스가 없습니다. 수동 매칭 탭에서 검색해 매칭하세요</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>작품</translation>
    </message>
    <message>
        <source>Episode</source>
        <translation>에피소드</translation>
    </message>
    <message>
        <source>Platform</source>
        <translation>플랫폼</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>개수</translation>
    </message>
    <message>
        <source>Quick Actions</source>
        <translation>빠른 작업</translation>
    </message>
    <message>
        <source>Manual Match</source>
        <translation>수동 매칭</translation>
    </message>
    <message>
        <source>Adjust Style</source>
        <translation>스타일 조정</translation>
    </message>
</context>
<context>
    <name>DanmakuPanelMatchTab</name>
    <message>
        <source>Enter anime name to search</source>
        <translation>작품 이름을 입력해 검색</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>Search Sources</source>
        <translation>검색 소스</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>모두 선택</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>모두 해제</translation>
    </message>
</context>
<context>
    <name>DanmakuPanelResultRow</name>
    <message>
        <source>Select</source>
        <translation>선택</translation>
    </message>
</context>
<context>
    <name>DanmakuPanelStyleTab</name>
    <message>
        <source>Opacity</source>
        <translation>불투명도</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>글자 크기</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>속도</translation>
    </message>
    <message>
        <source>Display Area</source>
        <translation>표시 영역</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>표시 설정</translation>
    </message>
    <message>
        <source>Filter Settings</source>
        <translation>필터 설정</translation>
    </message>
    <message>
        <source>Hide Top</source>
        <translation>상단 숨기기</translation>
    </message>
    <message>
        <source>Hide Bottom</source>
        <translation>하단 숨기기</translation>
    </message>
    <message>
        <source>Hide Scrolling</source>
        <translation>스크롤 숨기기</translation>
    </message>
</context>
<context>
    <name>DanmakuPlayerSettings</name>
    <message>
        <source>Danmaku Settings</source>
        <translation>탄막 설정</translation>
    </message>
    <message>
        <source>Danmaku Info</source>
        <translation>탄막 정보</translation>
    </message>
    <message>
        <source>Style Settings</source>
        <translation>스타일 설정</translation>
    </message>
    <message>
        <source>Manual Match</source>
        <translation>수동 매칭</translation>
    </message>
</context>
<context>
    <name>DanmakuSearchController</name>
    <message>
        <source>No search source selected</source>
        <translation>선택된 검색 소스가 없습니다</translation>
    </message>
</context>
<context>
    <name>DanmakuSettingsPage</name>
    <message>
        <source>Basic Settings</source>
        <translation>기본 설정</translation>
    </message>
    <message>
        <source>Enable Danmaku</source>
        <translation>탄막 사용</translation>
    </message>
    <message>
        <source>Show danmaku when playing video</source>
        <translation>동영상 재생 중 탄막 표시</translation>
    </message>
    <message>
        <source>Auto-open panel on match failure</source>
        <translation>매칭 실패 시 패널 자동 열기</translation>
    </message>
    <message>
        <source>Automatically open the danmaku settings panel for manual configuration when auto-matching fails</source>
        <translation>자동 매칭에 실패하면 수동 설정을 위해 탄막 설정 패널을 자동으로 엽니다</translation>
    </message>
    <message>
        <source>Danmaku Source</source>
        <translation>탄막 출처</translation>
    </message>
    <message>
        <source>Priority Platform</source>
        <translation>우선 플랫폼</translation>
    </message>
    <message>
        <source>Studio Platform Sequential Match</source>
        <translation>제작사 플랫폼 순차 매칭</translation>
    </message>
    <message>
        <source>When studio field maps to multiple platforms, try each platform in order after the first fails</source>
        <translation>제작사가 여러 플랫폼에 해당하면 첫 번째가 실패한 뒤 순서대로 시도합니다</translation>
    </message>
    <message>
        <source>Fallback to All Platforms</source>
        <translation>모든 플랫폼으로 대체</translation>
    </message>
    <message>
        <source>Search all danmaku platforms when priority platforms fail</source>
        <translation>우선 플랫폼이 실패하면 모든 탄막 플랫폼을 검색합니다</translation>
    </message>
    <message>
        <source>Trailer Filter</source>
        <translation>예고편 필터</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>표시 설정</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>글꼴 크기</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>불투명도</translation>
    </message>
    <message>
        <source>Speed Rate</source>
        <translation>속도</translation>
    </message>
    <message>
        <source>Display Area</source>
        <translation>표시 영역</translation>
    </message>
    <message>
        <source>Chinese Conversion</source>
        <translation>간체/번체 변환</translation>
    </message>
    <message>
        <source>Font Weight</source>
        <translation>글꼴 두께</translation>
    </message>
    <message>
        <source>Danmaku Border</source>
        <translation>탄막 테두리</translation>
    </message>
    <message>
        <source>Add border effect to danmaku text</source>
        <translation>탄막 글자에 테두리 효과를 추가합니다</translation>
    </message>
    <message>
        <source>Border Size</source>
        <translation>테두리 크기</translation>
    </message>
    <message>
        <source>Filter Settings</source>
        <translation>필터 설정</translation>
    </message>
    <message>
        <source>Hide Top</source>
        <translation>위쪽 탄막 숨기기</translation>
    </message>
    <message>
        <source>Hide Bottom</source>
        <translation>아래쪽 탄막 숨기기</translation>
    </message>
    <message>
        <source>Hide Scrolling</source>
        <translation>흐르는 탄막 숨기기</translation>
    </message>
    <message>
        <source>Hide Color Danmaku</source>
        <translation>컬러 탄막 숨기기</translation>
    </message>
    <message>
        <source>Only show white danmaku</source>
        <translation>흰색 탄막만 표시</translation>
    </message>
    <message>
        <source>Danmaku Filter</source>
        <translation>탄막 필터</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>고급 설정</translation>
    </message>
    <message>
        <source>Massive Danmaku Mode</source>
        <translation>대량 탄막 모드</translation>
    </message>
    <message>
        <source>Show all danmaku without density limit</source>
        <translation>밀도 제한 없이 모든 탄막 표시</translation>
    </message>
    <message>
        <source>Follow Video Speed</source>
        <translation>동영상 속도 따르기</translation>
    </message>
    <message>
        <source>Danmaku speed changes with video playback speed</source>
        <translation>탄막 속도가 동영상 재생 속도에 따라 바뀝니다</translation>
    </message>
    <message>
        <source>Show Energy Progress Bar</source>
        <translation>에너지 진행 막대 표시</translation>
    </message>
    <message>
        <source>Show danmaku density line chart above video progress bar</source>
        <translation>동영상 진행 막대 위에 탄막 밀도 그래프 표시</translation>
    </message>
    <message>
        <source>Time Granularity</source>
        <translation>시간 단위</translation>
    </message>
    <message numerus="yes">
        <source>Count danmaku density every %n second(s)</source>
        <translation>
            <numerusform>%n초마다 탄막 밀도 집계</numerusform>
        </translation>
    </message>
    <message>
        <source>Auto Refresh</source>
        <translation>자동 새로고침</translation>
    </message>
    <message>
        <source>Refresh loaded danmaku periodically to maintain count</source>
        <translation>불러온 탄막을 주기적으로 새로고침해 수를 유지합니다</translation>
    </message>
    <message>
        <source>Refresh Interval</source>
        <translation>새로고침 간격</translation>
    </message>
    <message numerus="yes">
        <source>Refresh every %n second(s)</source>
        <translation>
            <numerusform>%n초마다 새로고침</numerusform>
        </translation>
    </message>
    <message>
        <source>Danmaku Duration</source>
        <translation>탄막 표시 시간</translation>
    </message>
    <message>
        <source>Timeline Offset</source>
        <translation>타임라인 오프셋</translation>
    </message>
    <message>
        <source>Line Height</source>
        <translation>줄 높이</translation>
    </message>
    <message>
        <source>API Settings</source>
        <translation>API 설정</translation>
    </message>
    <message>
        <source>Custom API URL</source>
        <translation>사용자 지정 API URL</translation>
    </message>
    <message>
        <source>Use Official API</source>
        <translation>공식 API 사용</translation>
    </message>
</context>
<context>
    <name>DanmakuTrailerDialog</name>
    <message>
        <source>Trailer Filter Keywords</source>
        <translation>예고편 필터 키워드</translation>
    </message>
    <message>
        <source>Episode titles containing these keywords will be treated as trailers and filtered:</source>
        <translation>이 키워드가 포함된 에피소드 제목은 예고편으로 간주되어 걸러집니다:</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>기본값 복원</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>DetailActionRow</name>
    <message>
        <source>Resume</source>
        <translation>이어서 재생</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>재생</translation>
    </message>
</context>
<context>
    <name>DetailCast</name>
    <message>
        <source>Cast</source>
        <translation>출연진</translation>
    </message>
</context>
<context>
    <name>DetailChapters</name>
    <message>
        <source>Chapters</source>
        <translation>챕터</translation>
    </message>
    <message>
        <source> chapters</source>
        <translation>개 챕터</translation>
    </message>
</context>
<context>
    <name>DetailEpisodes</name>
    <message>
        <source>No episodes</source>
        <translation>에피소드 없음</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>에피소드</translation>
    </message>
    <message>
        <source>Search episodes...</source>
        <translation>에피소드 검색...</translation>
    </message>
    <message>
        <source> unplayed</source>
        <translation> 미재생</translation>
    </message>
    <message numerus="yes">
        <source>Found %n episode(s)</source>
        <translation>
            <numerusform>%n개의 에피소드를 찾았습니다</numerusform>
        </translation>
    </message>
    <message>
        <source>No matching episodes found</source>
        <translation>일치하는 에피소드가 없습니다</translation>
    </message>
    <message>
        <source>Failed to load episodes: </source>
        <translation>에피소드를 불러오지 못했습니다: </translation>
    </message>
</context>
<context>
    <name>DetailMediaInfo</name>
    <message>
        <source>Media Info</source>
        <translation>미디어 정보</translation>
    </message>
    <message>
        <source>External Links</source>
        <translation>외부 링크</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
</context>
<context>
    <name>DetailOverview</name>
    <message>
        <source>Overview</source>
        <translation>줄거리</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>접기</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>더 보기</translation>
    </message>
</context>
<context>
    <name>DetailPage</name>
    <message>
        <source>Error</source>
        <translation>오류</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation>챕터</translation>
    </message>
</context>
<context>
    <name>DetailSimilar</name>
    <message>
        <source>More Like This</source>
        <translation>비슷한 콘텐츠</translation>
    </message>
</context>
<context>
    <name>DetailVersionSelector</name>
    <message>
        <source>Versions</source>
        <translation>버전</translation>
    </message>
</context>
<context>
    <name>DisplaySettings</name>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Date &amp; Time Format</source>
        <translation>날짜 및 시간 형식</translation>
    </message>
    <message>
        <source>Layout Mode</source>
        <translation>레이아웃 모드</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>테마</translation>
    </message>
    <message>
        <source>Accent Color</source>
        <translation>강조 색상</translation>
    </message>
    <message>
        <source>Show logo as title on detail screen</source>
        <translation>상세 화면에서 로고를 제목으로 표시</translation>
    </message>
    <message>
        <source>When a logo image is available, replace the title text on video, series and other detail screens. When no logo image is available, fall back to title text automatically.</source>
        <translation>로고 이미지가 있으면 동영상, 시리즈 등 상세 화면의 제목 텍스트를 대신합니다. 로고가 없으면 자동으로 제목 텍스트를 표시합니다.</translation>
    </message>
    <message>
        <source>Show poster on detail screen</source>
        <translation>상세 화면에 포스터 표시</translation>
    </message>
    <message>
        <source>Choose to show the poster on the video detail screen, or hide it for a minimalist look with highlighted background.</source>
        <translation>동영상 상세 화면에 포스터를 표시하거나, 배경을 강조한 간결한 모습을 위해 숨길 수 있습니다.</translation>
    </message>
    <message>
        <source>Enable Backdrop Images</source>
        <translation>배경 이미지 사용</translation>
    </message>
    <message>
        <source>If enabled, backgrounds will display backdrop images on certain pages when browsing media libraries.</source>
        <translation>사용하면 미디어 라이브러리를 탐색할 때 일부 페이지의 배경에 배경 이미지가 표시됩니다.</translation>
    </message>
    <message>
        <source>Enable Home Recommendations</source>
        <translation>홈 추천 사용</translation>
    </message>
    <message>
        <source>Display auto-rotating featured content on the home page for an immersive browsing experience.</source>
        <translation>홈 페이지에 자동으로 순환하는 추천 콘텐츠를 표시해 몰입감 있는 탐색 경험을 제공합니다.</translation>
    </message>
    <message>
        <source>Carousel Algorithm</source>
        <translation>캐러셀 알고리즘</translation>
    </message>
</context>
<context>
    <name>EmbyTitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>최소화</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>복원</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>최대화</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>ExternalPlayerLauncher</name>
    <message>
        <source>No playable media source</source>
        <translation>재생 가능한 미디어 소스를 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>%1: no program is set</source>
        <translation>%1 실행 파일 경로가 설정되지 않았습니다</translation>
    </message>
    <message>
        <source>%1: program not found</source>
        <translation>%1 실행 파일을 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>Unable to start %1</source>
        <translation>%1을(를) 시작할 수 없습니다</translation>
    </message>
    <message>
        <source>Unable to launch the external player</source>
        <translation>외부 플레이어를 시작할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>ExternalPlayerSettingsPage</name>
    <message>
        <source>Tip</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>No external players available</source>
        <translation>사용 가능한 외부 플레이어가 없습니다</translation>
    </message>
    <message>
        <source>Executable Path</source>
        <translation>실행 파일 경로</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>내장</translation>
    </message>
    <message>
        <source>Click to select executable...</source>
        <translation>클릭하여 실행 파일 선택...</translation>
    </message>
    <message>
        <source>Add Custom Player</source>
        <translation>사용자 지정 플레이어 추가</translation>
    </message>
    <message>
        <source>Tip: Delete %1?</source>
        <translation>알림: %1을(를) 삭제할까요?</translation>
    </message>
</context>
<context>
    <name>HomeBottomBand</name>
    <message>
        <source>My Media</source>
        <translation>내 미디어</translation>
    </message>
    <message>
        <source>Continue Watching</source>
        <translation>이어 보기</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>이어 듣기</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>다음 회차</translation>
    </message>
    <message>
        <source>Latest %1</source>
        <translation>최신 %1</translation>
    </message>
</context>
<context>
    <name>HomeContent</name>
    <message>
        <source>Error: </source>
        <translation>오류: </translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>재시도</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>불러오기 실패: </translation>
    </message>
</context>
<context>
    <name>HomeFavorites</name>
    <message>
        <source>Favorite Movies</source>
        <translation>즐겨찾는 영화</translation>
    </message>
    <message>
        <source>Favorite Series</source>
        <translation>즐겨찾는 시리즈</translation>
    </message>
    <message>
        <source>Favorite Episodes</source>
        <translation>즐겨찾는 에피소드</translation>
    </message>
    <message>
        <source>Favorite Collections</source>
        <translation>즐겨찾는 컬렉션</translation>
    </message>
</context>
<context>
    <name>HomeHeroInfo</name>
    <message>
        <source>View Details</source>
        <translation>상세 보기</translation>
    </message>
</context>
<context>
    <name>HomeMyMediaRow</name>
    <message>
        <source>My Media</source>
        <translation>내 미디어</translation>
    </message>
</context>
<context>
    <name>HomePage</name>
    <message>
        <source>Home</source>
        <translation>홈</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>즐겨찾기</translation>
    </message>
</context>
<context>
    <name>HomeSections</name>
    <message>
        <source>Continue Watching</source>
        <translation>이어 보기</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>이어 듣기</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>다음 회차</translation>
    </message>
    <message>
        <source>Latest %1</source>
        <translation>최신 %1</translation>
    </message>
</context>
<context>
    <name>HomescreenSettings</name>
    <message>
        <source>Load Failed</source>
        <translation>불러오기 실패</translation>
    </message>
    <message>
        <source>Home Screen</source>
        <translation>홈 화면</translation>
    </message>
    <message>
        <source>The home screen settings could not be loaded, so they cannot be changed now.</source>
        <translation>홈 화면 설정을 불러오지 못해 지금은 변경할 수 없습니다.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Home Screen Module </source>
        <translation>홈 화면 모듈 </translation>
    </message>
    <message>
        <source>Library Order</source>
        <translation>라이브러리 순서</translation>
    </message>
    <message>
        <source>Drag and drop to reorganize the order of your libraries. This setting only applies to the current user.</source>
        <translation>끌어서 놓아 라이브러리 순서를 바꿉니다. 이 설정은 현재 사용자에게만 적용됩니다.</translation>
    </message>
    <message>
        <source>Hide watched content in Latest Media</source>
        <translation>최신 미디어에서 시청한 콘텐츠 숨기기</translation>
    </message>
</context>
<context>
    <name>ImageEditController</name>
    <message>
        <source>Cannot read the file: %1</source>
        <translation>파일을 읽을 수 없습니다: %1</translation>
    </message>
    <message>
        <source>The image is larger than %1 MB</source>
        <translation>이미지가 %1MB보다 큽니다</translation>
    </message>
</context>
<context>
    <name>LibraryContextMenu</name>
    <message>
        <source>Open</source>
        <translation>열기</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>셔플 재생</translation>
    </message>
</context>
<context>
    <name>LibraryFilterBar</name>
    <message numerus="yes">
        <source>Total %n item(s)</source>
        <translation>
            <numerusform>총 %n개 항목</numerusform>
        </translation>
    </message>
    <message>
        <source>Play</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>셔플 재생</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>필터</translation>
    </message>
</context>
<context>
    <name>LibraryFilterDialog</name>
    <message>
        <source>Filter</source>
        <translation>필터</translation>
    </message>
    <message>
        <source>Play Status</source>
        <translation>재생 상태</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>즐겨찾기</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>장르</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>연도</translation>
    </message>
    <message>
        <source>Studio</source>
        <translation>스튜디오</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>적용</translation>
    </message>
</context>
<context>
    <name>LibraryPage</name>
    <message>
        <source>No Content</source>
        <translation>콘텐츠 없음</translation>
    </message>
    <message>
        <source>No items found in this library</source>
        <translation>이 라이브러리에 항목이 없습니다</translation>
    </message>
    <message>
        <source>Clear Filters</source>
        <translation>필터 지우기</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
</context>
<context>
    <name>LibraryListFooter</name>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
</context>
<context>
    <name>LibrarySortMenu</name>
    <message>
        <source>Sort by</source>
        <translation>정렬 기준</translation>
    </message>
</context>
<context>
    <name>LogFilesDialog</name>
    <message>
        <source>Logs</source>
        <translation>로그</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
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
    <name>MediaContextMenu</name>
    <message>
        <source>Play</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>즐겨찾기에서 제거</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>즐겨찾기에 추가</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>다음 에피소드</translation>
    </message>
    <message>
        <source>Play with</source>
        <translation>다음으로 재생</translation>
    </message>
    <message>
        <source>Refresh Metadata</source>
        <translation>메타데이터 새로고침</translation>
    </message>
    <message>
        <source>Edit Metadata</source>
        <translation>메타데이터 편집</translation>
    </message>
    <message>
        <source>Unable to get item info</source>
        <translation>항목 정보를 가져올 수 없습니다</translation>
    </message>
    <message>
        <source>Identify/Match</source>
        <translation>식별/매칭</translation>
    </message>
    <message>
        <source>Edit Images</source>
        <translation>이미지 편집</translation>
    </message>
</context>
<context>
    <name>MetadataConfirmDialog</name>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>MetadataEditDialog</name>
    <message>
        <source>Edit Metadata</source>
        <translation>메타데이터 편집</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>제목</translation>
    </message>
    <message>
        <source>Original Title</source>
        <translation>원제</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>연도</translation>
    </message>
    <message>
        <source>Enter a year such as 2019</source>
        <translation>2019처럼 연도를 입력하세요</translation>
    </message>
    <message>
        <source>Tagline</source>
        <translation>태그라인</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>줄거리</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>MetadataIdentifyDialog</name>
    <message>
        <source>Identify Metadata</source>
        <translation>메타데이터 식별</translation>
    </message>
    <message>
        <source>Search Name</source>
        <translation>검색 이름</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>연도</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>검색 결과</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>결과가 없습니다</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>적용</translation>
    </message>
</context>
<context>
    <name>MetadataImageCardMenu</name>
    <message>
        <source>Remote Search</source>
        <translation>원격 검색</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Upload Image</source>
        <translation>이미지 업로드</translation>
    </message>
    <message>
        <source>Add from URL</source>
        <translation>URL에서 추가</translation>
    </message>
    <message>
        <source>Open in New Window</source>
        <translation>새 창에서 열기</translation>
    </message>
</context>
<context>
    <name>MetadataImageEditDialog</name>
    <message>
        <source>Delete this image?</source>
        <translation>이 이미지를 삭제할까요?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <source>Upload Image</source>
        <translation>이미지 업로드</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>이미지</translation>
    </message>
    <message>
        <source>Edit Images</source>
        <translation>이미지 편집</translation>
    </message>
    <message>
        <source>Backdrop</source>
        <translation>배경</translation>
    </message>
</context>
<context>
    <name>MetadataRefreshDialog</name>
    <message>
        <source>Refresh Metadata</source>
        <translation>메타데이터 새로고침</translation>
    </message>
    <message>
        <source>Refresh Mode</source>
        <translation>새로고침 모드</translation>
    </message>
    <message>
        <source>Search for missing metadata</source>
        <translation>누락된 메타데이터 검색</translation>
    </message>
    <message>
        <source>Replace all metadata</source>
        <translation>모든 메타데이터 바꾸기</translation>
    </message>
    <message>
        <source>Choose how to refresh metadata for this item.</source>
        <translation>이 항목의 메타데이터를 새로고침할 방법을 선택하세요.</translation>
    </message>
    <message>
        <source>Replace existing images</source>
        <translation>기존 이미지 바꾸기</translation>
    </message>
    <message>
        <source>Download new images to replace existing ones</source>
        <translation>새 이미지를 내려받아 기존 이미지를 바꿉니다</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>새로고침</translation>
    </message>
</context>
<context>
    <name>MetadataRemoteImageDialog</name>
    <message>
        <source>Source</source>
        <translation>소스</translation>
    </message>
    <message>
        <source>All</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>All Languages</source>
        <translation>모든 언어</translation>
    </message>
    <message>
        <source>Remote Search</source>
        <translation>원격 검색</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>결과가 없습니다</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>MetadataRules</name>
    <message>
        <source>Poster</source>
        <translation>포스터</translation>
    </message>
    <message>
        <source>Backdrop</source>
        <translation>배경</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>로고</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>썸네일</translation>
    </message>
    <message>
        <source>Banner</source>
        <translation>배너</translation>
    </message>
    <message>
        <source>Art</source>
        <translation>아트</translation>
    </message>
    <message>
        <source>Disc</source>
        <translation>디스크</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>스크린샷</translation>
    </message>
    <message>
        <source>Chapter</source>
        <translation>챕터</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>메뉴</translation>
    </message>
    <message>
        <source>%1 - %2 votes</source>
        <translation>%1 - %2표</translation>
    </message>
    <message>
        <source>Unrated</source>
        <translation>평가 없음</translation>
    </message>
</context>
<context>
    <name>MetadataUrlDialog</name>
    <message>
        <source>Add from URL</source>
        <translation>URL에서 추가</translation>
    </message>
    <message>
        <source>Enter image URL</source>
        <translation>이미지 URL 입력</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Set URL</source>
        <translation>URL 설정</translation>
    </message>
</context>
<context>
    <name>NextEpisodePrompt</name>
    <message>
        <source>Playing next episode</source>
        <translation>다음 에피소드 재생</translation>
    </message>
    <message>
        <source>Episode %1</source>
        <translation>제%1화</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Skip to Next</source>
        <translation>다음으로 건너뛰기</translation>
    </message>
</context>
<context>
    <name>PersonPage</name>
    <message>
        <source>Error</source>
        <translation>오류</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>줄거리</translation>
    </message>
    <message>
        <source>Show less</source>
        <translation>접기</translation>
    </message>
    <message>
        <source>Show more</source>
        <translation>더 보기</translation>
    </message>
    <message>
        <source>Filmography</source>
        <translation>필모그래피</translation>
    </message>
    <message>
        <source>Age %1</source>
        <translation>%1세</translation>
    </message>
    <message>
        <source>MMMM d, yyyy</source>
        <translation>yyyy년 M월 d일</translation>
    </message>
    <message>
        <source>Unknown year</source>
        <translation>연도 미상</translation>
    </message>
</context>
<context>
    <name>PlaybackSettings</name>
    <message>
        <source>Audio</source>
        <translation>오디오</translation>
    </message>
    <message>
        <source>Preferred Audio Language</source>
        <translation>선호 오디오 언어</translation>
    </message>
    <message>
        <source>Play Default Audio Track</source>
        <translation>기본 오디오 트랙 재생</translation>
    </message>
    <message>
        <source>Always play the default audio track regardless of language preference.</source>
        <translation>언어 설정과 관계없이 항상 기본 오디오 트랙을 재생합니다.</translation>
    </message>
    <message>
        <source>Remember Selected Audio Track</source>
        <translation>선택한 오디오 트랙 기억</translation>
    </message>
    <message>
        <source>Remember the last used audio track for each item and automatically select it on next playback.</source>
        <translation>항목마다 마지막으로 사용한 오디오 트랙을 기억해 다음 재생 때 자동으로 선택합니다.</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>비디오</translation>
    </message>
    <message>
        <source>Video Quality</source>
        <translation>비디오 화질</translation>
    </message>
    <message>
        <source>Buffer Mode</source>
        <translation>버퍼 모드</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>고급 설정</translation>
    </message>
    <message>
        <source>Seek Forward Length (seconds)</source>
        <translation>앞으로 건너뛰기 길이 (초)</translation>
    </message>
    <message>
        <source>Seek Back Length (seconds)</source>
        <translation>뒤로 건너뛰기 길이 (초)</translation>
    </message>
    <message>
        <source>Enable Cinema Mode</source>
        <translation>시네마 모드 사용</translation>
    </message>
    <message>
        <source>Prompt before next episode</source>
        <translation>다음 에피소드 전에 알림</translation>
    </message>
    <message>
        <source>Show confirmation prompt when playback reaches 90%.</source>
        <translation>재생이 90%에 도달하면 확인 알림을 표시합니다.</translation>
    </message>
    <message>
        <source>Prompt If Still Watching</source>
        <translation>계속 시청 중인지 확인</translation>
    </message>
</context>
<context>
    <name>PlayerBottomControls</name>
    <message>
        <source>Pause</source>
        <translation>일시정지</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>다음 에피소드</translation>
    </message>
    <message>
        <source>Disable Danmaku</source>
        <translation>탄막 끄기</translation>
    </message>
    <message>
        <source>Enable Danmaku</source>
        <translation>탄막 켜기</translation>
    </message>
    <message>
        <source>Danmaku Settings</source>
        <translation>탄막 설정</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>볼륨</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>자막</translation>
    </message>
    <message>
        <source>Audio Track</source>
        <translation>오디오 트랙</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>재생 목록</translation>
    </message>
    <message>
        <source>Playback Speed</source>
        <translation>재생 속도</translation>
    </message>
    <message>
        <source>Exit Fullscreen</source>
        <translation>전체 화면 종료</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>전체 화면</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
</context>
<context>
    <name>PlayerBufferInfoController</name>
    <message>
        <source>Buffering</source>
        <translation>버퍼링 중</translation>
    </message>
</context>
<context>
    <name>PlayerErrorOverlay</name>
    <message>
        <source>Network Error</source>
        <translation>네트워크 오류</translation>
    </message>
    <message>
        <source>Source Error</source>
        <translation>소스 오류</translation>
    </message>
    <message>
        <source>Loading failed</source>
        <translation>로드 실패</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>재시도</translation>
    </message>
    <message>
        <source>Item Not Found</source>
        <translation>항목을 찾을 수 없음</translation>
    </message>
</context>
<context>
    <name>PlayerPage</name>
    <message>
        <source>Network Error</source>
        <translation>네트워크 오류</translation>
    </message>
</context>
<context>
    <name>PlayerSettingsPanelContent</name>
    <message>
        <source>Contain</source>
        <translation>포함</translation>
    </message>
    <message>
        <source>Cover</source>
        <translation>커버</translation>
    </message>
    <message>
        <source>Fill</source>
        <comment>video fit</comment>
        <translation>채우기</translation>
    </message>
    <message>
        <source>Original</source>
        <comment>video fit</comment>
        <translation>원본</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>자동</translation>
    </message>
    <message>
        <source>Fill</source>
        <comment>aspect ratio</comment>
        <translation>채우기</translation>
    </message>
    <message>
        <source>Original</source>
        <comment>aspect ratio</comment>
        <translation>원본</translation>
    </message>
    <message>
        <source>Media Source</source>
        <translation>미디어 소스</translation>
    </message>
    <message>
        <source>Video Fit</source>
        <translation>비디오 맞춤</translation>
    </message>
    <message>
        <source>Aspect Ratio</source>
        <translation>화면 비율</translation>
    </message>
</context>
<context>
    <name>PlayerSidePanel</name>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>PlayerTopBar</name>
    <message>
        <source>Back</source>
        <translation>뒤로</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>스크린샷</translation>
    </message>
    <message>
        <source>Playback Info</source>
        <translation>재생 정보</translation>
    </message>
    <message>
        <source>Cast</source>
        <translation>캐스트</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
</context>
<context>
    <name>PlayerOpenRules</name>
    <message>
        <source>The video could not be loaded</source>
        <translation>동영상을 불러올 수 없습니다</translation>
    </message>
    <message>
        <source>The video&apos;s format is not supported</source>
        <translation>지원하지 않는 동영상 형식입니다</translation>
    </message>
    <message>
        <source>The video holds nothing that can be played</source>
        <translation>이 동영상에는 재생할 수 있는 내용이 없습니다</translation>
    </message>
    <message>
        <source>The player could not open the video</source>
        <translation>플레이어가 동영상을 열 수 없습니다</translation>
    </message>
</context>
<context>
    <name>PlayerTrackController</name>
    <message>
        <source>Unable to play video, please check network connection or try another source</source>
        <translation>동영상을 재생할 수 없습니다. 네트워크 연결을 확인하거나 다른 소스를 시도하세요</translation>
    </message>
    <message>
        <source>Unable to play video</source>
        <translation>동영상을 재생할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>PlaylistItemCard</name>
    <message>
        <source>Favorited</source>
        <translation>즐겨찾기됨</translation>
    </message>
    <message>
        <source>Played</source>
        <translation>재생됨</translation>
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
    <name>ResumeHistoryPage</name>
    <message>
        <source>Continue Watching</source>
        <translation>이어 보기</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s)</source>
        <translation>
            <numerusform>%n개 항목</numerusform>
        </translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>새로고침</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>목록 새로고침</translation>
    </message>
    <message>
        <source>Recently Watched</source>
        <translation>최근 시청</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>정렬</translation>
    </message>
    <message>
        <source>Sort by recently watched</source>
        <translation>최근 시청순 정렬</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>불러오기 실패: </translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>No Playback History</source>
        <translation>재생 기록이 없습니다</translation>
    </message>
    <message>
        <source>Start watching some content and it will appear here</source>
        <translation>콘텐츠를 시청하면 여기에 표시됩니다</translation>
    </message>
</context>
<context>
    <name>ScreenshotPopup</name>
    <message>
        <source>Screenshot Captured</source>
        <translation>스크린샷 캡처됨</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>복사</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Movie</source>
        <translation>영화</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>시리즈</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>미디어</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>영화</translation>
    </message>
    <message>
        <source>All</source>
        <translation>전체</translation>
    </message>
</context>
<context>
    <name>SearchCategoryTabs</name>
    <message>
        <source>All</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>시리즈</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>영화</translation>
    </message>
</context>
<context>
    <name>SearchHistorySection</name>
    <message>
        <source>History</source>
        <translation>기록</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>모두 삭제</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>SearchPage</name>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
</context>
<context>
    <name>SearchView</name>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>추천</translation>
    </message>
    <message>
        <source>No suggestions</source>
        <translation>추천 항목이 없습니다</translation>
    </message>
    <message>
        <source>Search failed: </source>
        <translation>검색 실패: </translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>다시 시도</translation>
    </message>
    <message>
        <source>No results found for</source>
        <translation>다음에 대한 결과가 없습니다:</translation>
    </message>
</context>
<context>
    <name>SettingsCategoryPage</name>
    <message>
        <source>No settings available</source>
        <translation>사용 가능한 설정이 없습니다</translation>
    </message>
</context>
<context>
    <name>SettingsConfirmDialog</name>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>Settings could not be saved</source>
        <translation>설정을 저장할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>ShortcutCaptureDialog</name>
    <message>
        <source>Tab moves between controls and cannot be a shortcut</source>
        <translation>Tab 키는 컨트롤 사이를 이동하는 데 쓰이므로 단축키로 지정할 수 없습니다</translation>
    </message>
    <message>
        <source>Press any key to set shortcut</source>
        <translation>단축키로 설정할 키를 누르세요</translation>
    </message>
    <message>
        <source>Press ESC to cancel</source>
        <translation>ESC를 눌러 취소</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>ShortcutSettingsPage</name>
    <message>
        <source>Shortcut Conflict</source>
        <translation>단축키 충돌</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>덮어쓰기</translation>
    </message>
    <message>
        <source>Reset Shortcuts</source>
        <translation>단축키 초기화</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all shortcuts to default?</source>
        <translation>모든 단축키를 기본값으로 초기화할까요?</translation>
    </message>
    <message>
        <source>Shortcuts have been reset to default</source>
        <translation>단축키를 기본값으로 초기화했습니다</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>키보드 단축키</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>기본 설정</translation>
    </message>
    <message>
        <source>Seek Duration</source>
        <translation>탐색 시간</translation>
    </message>
    <message>
        <source>Volume Step</source>
        <translation>음량 단계</translation>
    </message>
    <message>
        <source>Playback Settings</source>
        <translation>재생 설정</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>Media keys (play/pause, next, previous) are automatically supported and do not need to be configured.</source>
        <translation>미디어 키(재생/일시정지, 다음, 이전)는 자동으로 지원되며 설정할 필요가 없습니다.</translation>
    </message>
</context>
<context>
    <name>Shortcuts</name>
    <message>
        <source>Play/Pause</source>
        <translation>재생/일시정지</translation>
    </message>
    <message>
        <source>Toggle play or pause state</source>
        <translation>재생 또는 일시정지 전환</translation>
    </message>
    <message>
        <source>Seek Forward</source>
        <translation>앞으로 이동</translation>
    </message>
    <message>
        <source>Seek forward by specified seconds</source>
        <translation>지정한 초만큼 앞으로 이동</translation>
    </message>
    <message>
        <source>Seek Backward</source>
        <translation>뒤로 이동</translation>
    </message>
    <message>
        <source>Seek backward by specified seconds</source>
        <translation>지정한 초만큼 뒤로 이동</translation>
    </message>
    <message>
        <source>Volume Up</source>
        <translation>볼륨 높이기</translation>
    </message>
    <message>
        <source>Increase volume</source>
        <translation>볼륨을 높입니다</translation>
    </message>
    <message>
        <source>Volume Down</source>
        <translation>볼륨 낮추기</translation>
    </message>
    <message>
        <source>Decrease volume</source>
        <translation>볼륨을 낮춥니다</translation>
    </message>
    <message>
        <source>Toggle Fullscreen</source>
        <translation>전체 화면 전환</translation>
    </message>
    <message>
        <source>Toggle player fullscreen state</source>
        <translation>플레이어 전체 화면 상태 전환</translation>
    </message>
    <message>
        <source>Toggle Mute</source>
        <translation>음소거 전환</translation>
    </message>
    <message>
        <source>Toggle mute state</source>
        <translation>음소거 상태 전환</translation>
    </message>
    <message>
        <source>Previous Episode</source>
        <translation>이전 에피소드</translation>
    </message>
    <message>
        <source>Play previous episode</source>
        <translation>이전 에피소드 재생</translation>
    </message>
    <message>
        <source>Next Episode</source>
        <translation>다음 에피소드</translation>
    </message>
    <message>
        <source>Play next episode</source>
        <translation>다음 에피소드 재생</translation>
    </message>
    <message>
        <source>Toggle Danmaku</source>
        <translation>탄막 전환</translation>
    </message>
    <message>
        <source>Toggle danmaku display</source>
        <translation>탄막 표시 전환</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>뒤로 가기</translation>
    </message>
    <message>
        <source>Go back to previous page or close dialog</source>
        <translation>이전 페이지로 돌아가거나 대화 상자 닫기</translation>
    </message>
    <message>
        <source>Open Search</source>
        <translation>검색 열기</translation>
    </message>
    <message>
        <source>Open search page</source>
        <translation>검색 페이지 열기</translation>
    </message>
    <message>
        <source>Window Fullscreen</source>
        <translation>창 전체 화면</translation>
    </message>
    <message>
        <source>Toggle window fullscreen state</source>
        <translation>창 전체 화면 상태 전환</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>스크린샷</translation>
    </message>
    <message>
        <source>Capture current playback frame</source>
        <translation>현재 재생 화면 캡처</translation>
    </message>
    <message>
        <source>Show Info</source>
        <translation>정보 표시</translation>
    </message>
    <message>
        <source>Show playback information panel</source>
        <translation>재생 정보 패널 표시</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>Settings could not be read; defaults apply</source>
        <translation>설정을 읽을 수 없어 기본 설정을 사용합니다</translation>
    </message>
    <message>
        <source>The old file was kept as %1</source>
        <translation>기존 파일은 %1(으)로 보관했습니다</translation>
    </message>
    <message>
        <source>settings (%1)</source>
        <translation>설정(%1)</translation>
    </message>
    <message>
        <source>cache (%1)</source>
        <translation>캐시(%1)</translation>
    </message>
    <message>
        <source>artwork (%1)</source>
        <translation>이미지 캐시(%1)</translation>
    </message>
    <message>
        <source>Some data cannot be saved on this computer</source>
        <translation>일부 데이터를 이 컴퓨터에 저장할 수 없습니다</translation>
    </message>
    <message>
        <source>Shader caching is off</source>
        <translation>셰이더 캐시가 꺼져 있습니다</translation>
    </message>
    <message>
        <source>The cache folder %1 cannot be written or is full: pages may take a little longer to appear.</source>
        <translation>캐시 폴더 %1에 쓸 수 없거나 공간이 없습니다. 페이지가 조금 늦게 표시될 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>SubtitlePanelContent</name>
    <message>
        <source>Subtitle</source>
        <translation>자막</translation>
    </message>
    <message>
        <source>Style Settings</source>
        <translation>스타일 설정</translation>
    </message>
</context>
<context>
    <name>SubtitlePreviewWidget</name>
    <message>
        <source>This is subtitle preview</source>
        <translation>자막 미리보기입니다</translation>
    </message>
</context>
<context>
    <name>SubtitleSettings</name>
    <message>
        <source>Reset Subtitle Settings</source>
        <translation>자막 설정 초기화</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all subtitle appearance settings to default?</source>
        <translation>모든 자막 모양 설정을 기본값으로 초기화할까요?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Basic Settings</source>
        <translation>기본 설정</translation>
    </message>
    <message>
        <source>Subtitle Language Preference</source>
        <translation>자막 언어 설정</translation>
    </message>
    <message>
        <source>Select preferred subtitle language. Auto will choose matching subtitles based on audio language.</source>
        <translation>선호하는 자막 언어를 선택하세요. 자동은 오디오 언어에 맞는 자막을 고릅니다.</translation>
    </message>
    <message>
        <source>Subtitle Mode</source>
        <translation>자막 모드</translation>
    </message>
    <message>
        <source>Choose how subtitles are displayed.</source>
        <translation>자막 표시 방식을 선택하세요.</translation>
    </message>
    <message>
        <source>Burn Subtitles</source>
        <translation>자막 입히기</translation>
    </message>
    <message>
        <source>Enable Subtitle Preview</source>
        <translation>자막 미리보기 사용</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>자막</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>글자 크기</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>글자 색</translation>
    </message>
    <message>
        <source>Shadow Effect</source>
        <translation>그림자 효과</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>테두리 색</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>테두리 두께</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>배경색</translation>
    </message>
    <message>
        <source>Background Opacity</source>
        <translation>배경 불투명도</translation>
    </message>
    <message>
        <source>Position Settings</source>
        <translation>위치 설정</translation>
    </message>
    <message>
        <source>Bottom Position</source>
        <translation>아래쪽 위치</translation>
    </message>
    <message>
        <source>Reset to Default</source>
        <translation>기본값으로 초기화</translation>
    </message>
</context>
<context>
    <name>SubtitleStylePanel</name>
    <message>
        <source>Smaller</source>
        <translation>아주 작게</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>작게</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>보통</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>크게</translation>
    </message>
    <message>
        <source>Larger</source>
        <translation>아주 크게</translation>
    </message>
    <message>
        <source>Extra Large</source>
        <translation>매우 크게</translation>
    </message>
    <message>
        <source>None</source>
        <translation>없음</translation>
    </message>
    <message>
        <source>Raised</source>
        <translation>볼록</translation>
    </message>
    <message>
        <source>Depressed</source>
        <translation>오목</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>균일</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>그림자</translation>
    </message>
    <message>
        <source>Quick Adjust</source>
        <translation>빠른 조정</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>텍스트 크기</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>텍스트 색상</translation>
    </message>
    <message>
        <source>Shadow Effect</source>
        <translation>그림자 효과</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>외곽선 색상</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>외곽선 두께</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>배경색</translation>
    </message>
    <message>
        <source>Position Settings</source>
        <translation>위치 설정</translation>
    </message>
    <message>
        <source>Bottom Position</source>
        <translation>하단 위치</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>New Version Available</source>
        <translation>새 버전이 있습니다</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>나중에</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>다운로드</translation>
    </message>
</context>
<context>
    <name>UserMenu</name>
    <message>
        <source>Sign Out</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>Switch User</source>
        <translation>사용자 전환</translation>
    </message>
    <message>
        <source>Switch Server</source>
        <translation>서버 전환</translation>
    </message>
</context>
<context>
    <name>UserSettings</name>
    <message>
        <source>Choose from Gallery</source>
        <translation>갤러리에서 선택</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>이미지</translation>
    </message>
    <message>
        <source>Tip</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>Remove Avatar</source>
        <translation>아바타 삭제</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>로그아웃</translation>
    </message>
    <message>
        <source>Logged in</source>
        <translation>로그인됨</translation>
    </message>
    <message>
        <source>Basic Information</source>
        <translation>기본 정보</translation>
    </message>
    <message>
        <source>Display Name</source>
        <translation>표시 이름</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>비밀번호 변경</translation>
    </message>
    <message>
        <source>Change Avatar</source>
        <translation>아바타 변경</translation>
    </message>
    <message>
        <source>Server Information</source>
        <translation>서버 정보</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>서버</translation>
    </message>
    <message>
        <source>Server Version</source>
        <translation>서버 버전</translation>
    </message>
    <message>
        <source>User ID</source>
        <translation>사용자 ID</translation>
    </message>
    <message>
        <source>Tip: %1?</source>
        <translation>알림: %1?</translation>
    </message>
</context>
<context>
    <name>UserSwitchDialog</name>
    <message>
        <source>Switch User</source>
        <translation>사용자 전환</translation>
    </message>
    <message>
        <source>No public users available</source>
        <translation>사용 가능한 공개 사용자가 없습니다</translation>
    </message>
    <message>
        <source>Current User</source>
        <translation>현재 사용자</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>비밀번호</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>로그인</translation>
    </message>
</context>
<context>
    <name>Library</name>
    <message>
        <source>Name</source>
        <translation>이름</translation>
    </message>
    <message>
        <source>Date Added</source>
        <translation>추가한 날짜</translation>
    </message>
    <message>
        <source>Release Date</source>
        <translation>출시일</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>평점</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>연도</translation>
    </message>
    <message>
        <source>Runtime</source>
        <translation>재생 시간</translation>
    </message>
    <message>
        <source>Critic Rating</source>
        <translation>평론가 평점</translation>
    </message>
    <message>
        <source>Date Played</source>
        <translation>재생한 날짜</translation>
    </message>
    <message>
        <source>Play Count</source>
        <translation>재생 횟수</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>무작위</translation>
    </message>
    <message>
        <source>Last Content Added</source>
        <translation>최근 추가된 콘텐츠</translation>
    </message>
    <message>
        <source>Last Content Premiere</source>
        <translation>최근 첫 방영 콘텐츠</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>영화</translation>
    </message>
    <message>
        <source>Suggestions</source>
        <translation>추천</translation>
    </message>
    <message>
        <source>Trailers</source>
        <translation>예고편</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>장르</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>즐겨찾기</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>폴더</translation>
    </message>
    <message>
        <source>Shows</source>
        <translation>프로그램</translation>
    </message>
    <message>
        <source>Upcoming</source>
        <translation>방영 예정</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>방송사</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>에피소드</translation>
    </message>
    <message>
        <source>Any</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>Unplayed</source>
        <translation>미재생</translation>
    </message>
    <message>
        <source>Played</source>
        <translation>재생됨</translation>
    </message>
    <message>
        <source> min</source>
        <translation>분</translation>
    </message>
    <message>
        <source>h </source>
        <translation>시간 </translation>
    </message>
    <message>
        <source>m</source>
        <translation>분</translation>
    </message>
</context>
<context>
    <name>noxa::AboutController</name>
    <message>
        <source>Cache cleared with errors</source>
        <translation>캐시를 지웠지만 오류가 있었습니다</translation>
    </message>
    <message>
        <source>Cache cleared successfully</source>
        <translation>캐시를 지웠습니다</translation>
    </message>
    <message>
        <source>You&apos;re up to date</source>
        <translation>최신 버전입니다</translation>
    </message>
    <message>
        <source>Could not check for updates. Check your network and try again.</source>
        <translation>업데이트를 확인할 수 없습니다. 네트워크를 확인한 후 다시 시도하세요.</translation>
    </message>
    <message>
        <source>Could not clear the image cache</source>
        <translation>이미지 캐시를 지울 수 없습니다</translation>
    </message>
</context>
<context>
    <name>noxa::AppNavigation</name>
    <message>
        <source>This page is not available yet</source>
        <translation>이 페이지는 아직 사용할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>noxa::AsyncListModel</name>
    <message>
        <source>Unknown error</source>
        <translation>알 수 없는 오류</translation>
    </message>
</context>
<context>
    <name>noxa::DanmakuSettingsPageModel</name>
    <message>
        <source>Bilibili</source>
        <translation>빌리빌리</translation>
    </message>
    <message>
        <source>Gamer (Bahamut)</source>
        <translation>Gamer (바하무트)</translation>
    </message>
    <message>
        <source>iQIYI</source>
        <translation>iQIYI</translation>
    </message>
    <message>
        <source>Tencent Video</source>
        <translation>텐센트 비디오</translation>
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
        <translation>필터 없음</translation>
    </message>
    <message>
        <source>Not Set</source>
        <translation>설정 안 됨</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>keywords, sources</comment>
        <translation>%1, %2</translation>
    </message>
    <message numerus="yes">
        <source>%n keyword(s)</source>
        <translation>
            <numerusform>키워드 %n개</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n source(s)</source>
        <translation>
            <numerusform>출처 %n개</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>noxa::DetailPageController</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>에피소드 목록을 가져올 수 없습니다</translation>
    </message>
    <message>
        <source>Add to Favorites</source>
        <translation>즐겨찾기에 추가</translation>
    </message>
    <message>
        <source>Remove from Favorites</source>
        <translation>즐겨찾기에서 제거</translation>
    </message>
    <message>
        <source>Mark as Played</source>
        <translation>시청함으로 표시</translation>
    </message>
    <message>
        <source>Mark as Unplayed</source>
        <translation>시청 안 함으로 표시</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>불러오기 실패: </translation>
    </message>
    <message>
        <source>Studio</source>
        <translation>스튜디오</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>장르</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>비디오</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>오디오</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>자막</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>알 수 없음</translation>
    </message>
    <message>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>External Links</source>
        <translation>외부 링크</translation>
    </message>
    <message>
        <source>Failed to open link: </source>
        <translation>링크를 열 수 없습니다: </translation>
    </message>
</context>
<context>
    <name>noxa::FilePicker</name>
    <message>
        <source>The folder picker cannot be opened</source>
        <translation>폴더 선택기를 열 수 없습니다</translation>
    </message>
    <message>
        <source>The file picker cannot be opened</source>
        <translation>파일 선택기를 열 수 없습니다</translation>
    </message>
</context>
<context>
    <name>noxa::HomePageController</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>에피소드 목록을 가져올 수 없습니다</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>오류: </translation>
    </message>
</context>
<context>
    <name>noxa::ImageEditController</name>
    <message>
        <source>Image uploaded</source>
        <translation>이미지가 업로드되었습니다</translation>
    </message>
    <message>
        <source>Image deleted</source>
        <translation>이미지가 삭제되었습니다</translation>
    </message>
    <message>
        <source>No results found</source>
        <translation>결과가 없습니다</translation>
    </message>
</context>
<context>
    <name>noxa::LibraryController</name>
    <message>
        <source>Load Failed: </source>
        <translation>로드 실패: </translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>재시도</translation>
    </message>
    <message>
        <source>Load Failed</source>
        <translation>불러오기 실패</translation>
    </message>
    <message>
        <source>Nothing to play</source>
        <translation>재생할 항목이 없습니다</translation>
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
    <message>
        <source>The server answered, but it could not be saved: </source>
        <translation>서버가 응답했지만 저장할 수 없습니다: </translation>
    </message>
</context>
<context>
    <name>noxa::MetadataEditController</name>
    <message>
        <source>Save failed: </source>
        <translation>저장 실패: </translation>
    </message>
    <message>
        <source>Metadata saved</source>
        <translation>메타데이터가 저장되었습니다</translation>
    </message>
</context>
<context>
    <name>noxa::MetadataIdentifyController</name>
    <message>
        <source>Search failed: </source>
        <translation>검색 실패: </translation>
    </message>
    <message>
        <source>Apply failed: </source>
        <translation>적용 실패: </translation>
    </message>
    <message>
        <source>Identification applied</source>
        <translation>식별 결과가 적용되었습니다</translation>
    </message>
</context>
<context>
    <name>noxa::MetadataRefreshController</name>
    <message>
        <source>Refresh failed: </source>
        <translation>새로고침 실패: </translation>
    </message>
    <message>
        <source>Metadata refresh submitted</source>
        <translation>메타데이터 새로고침을 요청했습니다</translation>
    </message>
</context>
<context>
    <name>noxa::PlaybackInfoModel</name>
    <message>
        <source>Video</source>
        <translation>비디오</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>코덱</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>해상도</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>비트레이트</translation>
    </message>
    <message>
        <source>Pixel Format</source>
        <translation>픽셀 포맷</translation>
    </message>
    <message>
        <source>Color Space</source>
        <translation>색공간</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>오디오</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>채널</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>샘플레이트</translation>
    </message>
    <message>
        <source>File</source>
        <translation>파일</translation>
    </message>
    <message>
        <source>Container</source>
        <translation>컨테이너</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>파일 크기</translation>
    </message>
    <message>
        <source>Play Method</source>
        <translation>재생 방식</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>프로토콜</translation>
    </message>
    <message>
        <source>File Path</source>
        <translation>파일 경로</translation>
    </message>
    <message>
        <source>Playback Stats</source>
        <translation>재생 통계</translation>
    </message>
    <message>
        <source>Cache Speed</source>
        <translation>캐시 속도</translation>
    </message>
    <message>
        <source>Buffering</source>
        <translation>버퍼링</translation>
    </message>
    <message>
        <source>Cached Ahead</source>
        <translation>미리 캐시됨</translation>
    </message>
    <message>
        <source>Dropped Frames</source>
        <translation>드롭된 프레임</translation>
    </message>
    <message>
        <source>Playback Speed</source>
        <translation>재생 속도</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>보통</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>위치</translation>
    </message>
</context>
<context>
    <name>noxa::PlayerDanmakuHelper</name>
    <message>
        <source> danmaku</source>
        <translation>개의 탄막</translation>
    </message>
    <message>
        <source>No matching danmaku found</source>
        <translation>일치하는 탄막을 찾을 수 없습니다</translation>
    </message>
    <message>
        <source>No matching danmaku found on any platform</source>
        <translation>모든 플랫폼에서 일치하는 탄막을 찾지 못했습니다</translation>
    </message>
    <message>
        <source>No matching danmaku source found</source>
        <translation>일치하는 탄막 소스를 찾지 못했습니다</translation>
    </message>
    <message>
        <source>This show has no episode list</source>
        <translation>이 작품에는 회차 정보가 없습니다</translation>
    </message>
    <message>
        <source>No matching show found</source>
        <translation>일치하는 작품을 찾지 못했습니다</translation>
    </message>
    <message>
        <source>Match failed: %1</source>
        <translation>매칭 실패: %1</translation>
    </message>
    <message>
        <source>Danmaku match error: %1</source>
        <translation>탄막 매칭 오류: %1</translation>
    </message>
    <message>
        <source>No danmaku for this episode</source>
        <translation>이 에피소드에는 탄막이 없습니다</translation>
    </message>
    <message>
        <source>Failed to load danmaku: %1</source>
        <translation>탄막을 불러오지 못했습니다: %1</translation>
    </message>
    <message>
        <source>Load failed: %1</source>
        <translation>불러오기 실패: %1</translation>
    </message>
</context>
<context>
    <name>noxa::PlayerPage</name>
    <message>
        <source>Unable to load playback info</source>
        <translation>재생 정보를 가져올 수 없습니다</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>로드 실패: </translation>
    </message>
    <message>
        <source>Unable to switch episode</source>
        <translation>에피소드를 전환할 수 없습니다</translation>
    </message>
    <message>
        <source>Server is restarting...</source>
        <translation>서버가 다시 시작되는 중...</translation>
    </message>
    <message>
        <source>Server is shutting down...</source>
        <translation>서버가 종료되는 중...</translation>
    </message>
    <message>
        <source>Server restart required</source>
        <translation>서버 재시작 필요</translation>
    </message>
    <message>
        <source>This feature is coming soon</source>
        <translation>출시 예정 기능입니다</translation>
    </message>
    <message>
        <source>The stream ended before the end of the video</source>
        <translation>영상이 끝나기 전에 스트림이 끊겼습니다</translation>
    </message>
    <message>
        <source>The server does not have this item; it may have been removed</source>
        <translation>서버에 이 항목이 없습니다. 삭제되었을 수 있습니다</translation>
    </message>
</context>
<context>
    <name>noxa::PlayerPanelPresenter</name>
    <message>
        <source>Playlist</source>
        <translation>재생 목록</translation>
    </message>
    <message>
        <source>Audio Track</source>
        <translation>오디오 트랙</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>자막</translation>
    </message>
    <message>
        <source>Playback Info</source>
        <translation>재생 정보</translation>
    </message>
    <message>
        <source>Playback Settings</source>
        <translation>재생 설정</translation>
    </message>
    <message>
        <source>No more episodes</source>
        <translation>더 이상 에피소드가 없습니다</translation>
    </message>
    <message>
        <source>S%1:E%2 · %3</source>
        <translation>S%1:E%2 · %3</translation>
    </message>
    <message>
        <source>min</source>
        <translation>분</translation>
    </message>
    <message>
        <source>Audio Track </source>
        <translation>오디오 트랙 </translation>
    </message>
    <message>
        <source>Close Subtitle</source>
        <translation>자막 닫기</translation>
    </message>
    <message>
        <source>Subtitle </source>
        <translation>자막 </translation>
    </message>
</context>
<context>
    <name>noxa::RemoteImageSearchController</name>
    <message>
        <source>Remote image downloaded</source>
        <translation>원격 이미지가 다운로드되었습니다</translation>
    </message>
</context>
<context>
    <name>noxa::ResumeHistoryServices</name>
    <message>
        <source>Load Failed: </source>
        <translation>불러오기 실패: </translation>
    </message>
    <message>
        <source>Unable to get episode list</source>
        <translation>에피소드 목록을 가져올 수 없습니다</translation>
    </message>
</context>
<context>
    <name>noxa::ScreenshotController</name>
    <message>
        <source>Every file name for this picture is taken</source>
        <translation>이 이미지에 사용할 수 있는 파일 이름이 없습니다</translation>
    </message>
    <message>
        <source>Screenshot Failed</source>
        <translation>스크린샷 실패</translation>
    </message>
    <message>
        <source>Screenshot Saved</source>
        <translation>스크린샷 저장됨</translation>
    </message>
    <message>
        <source>Failed to save screenshot</source>
        <translation>스크린샷 저장 실패</translation>
    </message>
    <message>
        <source>Screenshot copied to clipboard</source>
        <translation>스크린샷이 클립보드에 복사되었습니다</translation>
    </message>
    <message>
        <source>Failed to copy screenshot to clipboard</source>
        <translation>클립보드에 스크린샷을 복사하지 못했습니다</translation>
    </message>
    <message>
        <source>No folder on this computer was chosen</source>
        <translation>이 컴퓨터의 폴더가 선택되지 않았습니다</translation>
    </message>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>폴더 %1이(가) 없습니다</translation>
    </message>
</context>
<context>
    <name>noxa::SearchHistoryNotifier</name>
    <message>
        <source>Search history could not be saved: </source>
        <translation>검색 기록을 저장할 수 없습니다: </translation>
    </message>
</context>
<context>
    <name>noxa::SearchServices</name>
    <message>
        <source>Unable to get episode list</source>
        <translation>에피소드 목록을 가져올 수 없습니다</translation>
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
<context>
    <name>noxa::SettingsLogic</name>
    <message>
        <source>Display</source>
        <translation>디스플레이</translation>
    </message>
    <message>
        <source>Home Screen</source>
        <translation>홈 화면</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>External Player</source>
        <translation>외부 플레이어</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>단축키</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>자막</translation>
    </message>
    <message>
        <source>Danmaku</source>
        <translation>탄막</translation>
    </message>
    <message>
        <source>User Profile</source>
        <translation>사용자 프로필</translation>
    </message>
    <message>
        <source>About</source>
        <translation>정보</translation>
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
        <translation>자동</translation>
    </message>
    <message>
        <source>Follow Language</source>
        <translation>언어 따르기</translation>
    </message>
    <message>
        <source>Auto (Based on device settings)</source>
        <translation>자동 (기기 설정 기준)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>없음</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>데스크톱</translation>
    </message>
    <message>
        <source>TV</source>
        <translation>TV</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>다크</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>라이트</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>파랑</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>초록</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>주황</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>분홍</translation>
    </message>
    <message>
        <source>Latest</source>
        <translation>최신</translation>
    </message>
    <message>
        <source>Random</source>
        <translation>무작위</translation>
    </message>
    <message>
        <source>My Media</source>
        <translation>내 미디어</translation>
    </message>
    <message>
        <source>My Media (Small)</source>
        <translation>내 미디어 (작게)</translation>
    </message>
    <message>
        <source>Continue Watching</source>
        <translation>이어 보기</translation>
    </message>
    <message>
        <source>Continue Listening</source>
        <translation>이어 듣기</translation>
    </message>
    <message>
        <source>Latest Media</source>
        <translation>최신 미디어</translation>
    </message>
    <message>
        <source>Next Up</source>
        <translation>다음 에피소드</translation>
    </message>
    <message>
        <source>Live TV</source>
        <translation>라이브 TV</translation>
    </message>
    <message>
        <source>Active Recordings</source>
        <translation>녹화 중</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>낮음</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>균형</translation>
    </message>
    <message>
        <source>High</source>
        <translation>높음</translation>
    </message>
    <message>
        <source>Enable Cinema Mode</source>
        <translation>시네마 모드 사용</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>기본값</translation>
    </message>
    <message>
        <source>Only Forced Subtitles</source>
        <translation>강제 자막만</translation>
    </message>
    <message>
        <source>Always Show</source>
        <translation>항상 표시</translation>
    </message>
    <message>
        <source>Smaller</source>
        <translation>더 작게</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>작게</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>보통</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>크게</translation>
    </message>
    <message>
        <source>Larger</source>
        <translation>더 크게</translation>
    </message>
    <message>
        <source>Extra Large</source>
        <translation>아주 크게</translation>
    </message>
    <message>
        <source>Raised</source>
        <translation>돋을새김</translation>
    </message>
    <message>
        <source>Depressed</source>
        <translation>오목새김</translation>
    </message>
    <message>
        <source>Uniform</source>
        <translation>균일</translation>
    </message>
    <message>
        <source>Drop Shadow</source>
        <translation>그림자</translation>
    </message>
    <message>
        <source>Built-in (Bilibili, etc.)</source>
        <translation>내장 (빌리빌리 등)</translation>
    </message>
    <message>
        <source>DanDan Play API</source>
        <translation>DanDan Play API</translation>
    </message>
    <message>
        <source>Hybrid Mode</source>
        <translation>혼합 모드</translation>
    </message>
    <message>
        <source>Auto (based on studio)</source>
        <translation>자동 (제작사 기준)</translation>
    </message>
    <message>
        <source>Bilibili</source>
        <translation>빌리빌리</translation>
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
        <translation>텐센트 비디오</translation>
    </message>
    <message>
        <source>Mango TV</source>
        <translation>Mango TV</translation>
    </message>
    <message>
        <source>No conversion</source>
        <translation>변환 안 함</translation>
    </message>
    <message>
        <source>Convert to Simplified</source>
        <translation>간체로 변환</translation>
    </message>
    <message>
        <source>Convert to Traditional</source>
        <translation>번체로 변환</translation>
    </message>
    <message>
        <source>Extra Thin</source>
        <translation>아주 가늘게</translation>
    </message>
    <message>
        <source>Thin</source>
        <translation>가늘게</translation>
    </message>
    <message>
        <source>Light</source>
        <comment>font weight</comment>
        <translation>얇게</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>보통</translation>
    </message>
    <message>
        <source>Medium</source>
        <comment>font weight</comment>
        <translation>중간</translation>
    </message>
    <message>
        <source>Semi Bold</source>
        <translation>약간 굵게</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>굵게</translation>
    </message>
    <message>
        <source>Extra Bold</source>
        <translation>아주 굵게</translation>
    </message>
    <message>
        <source>Black</source>
        <comment>font weight</comment>
        <translation>가장 굵게</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>검정</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>청록</translation>
    </message>
    <message>
        <source>Dark Gray</source>
        <translation>진회색</translation>
    </message>
    <message>
        <source>Dim Gray</source>
        <translation>어두운 회색</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>회색</translation>
    </message>
    <message>
        <source>Light Gray</source>
        <translation>연회색</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>라임</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>자홍</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>빨강</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>은색</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>노랑</translation>
    </message>
    <message>
        <source>White</source>
        <translation>흰색</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>투명</translation>
    </message>
</context>
<context>
    <name>noxa::ShellServices</name>
    <message>
        <source>Failed to switch server</source>
        <translation>서버 전환에 실패했습니다</translation>
    </message>
    <message>
        <source>Switched to &quot;%1&quot;</source>
        <translation>&quot;%1&quot;(으)로 전환했습니다</translation>
    </message>
    <message>
        <source>No more episodes</source>
        <translation>더 이상 에피소드가 없습니다</translation>
    </message>
    <message>
        <source>Failed to get next episode: </source>
        <translation>다음 에피소드를 가져오지 못했습니다: </translation>
    </message>
</context>
<context>
    <name>noxa::UpdateCheckService</name>
    <message>
        <source>This download address is not on the release site and was not opened.</source>
        <translation>이 다운로드 주소는 릴리스 사이트가 아니어서 열지 않았습니다.</translation>
    </message>
</context>
<context>
    <name>noxa::UserNotifier</name>
    <message>
        <source>Sign-in will not be remembered</source>
        <translation>이번 로그인은 기억되지 않습니다</translation>
    </message>
    <message>
        <source>The keyring did not store it: you will sign in again after a restart.</source>
        <translation>키링에 저장되지 않았습니다. 다시 시작한 후 다시 로그인해야 합니다.</translation>
    </message>
    <message>
        <source>Sign-in and settings will not be remembered</source>
        <translation>로그인 정보와 설정이 저장되지 않습니다</translation>
    </message>
    <message>
        <source>%1. Changes hold until the program ends.</source>
        <translation>%1. 변경 사항은 프로그램을 종료할 때까지만 유지됩니다.</translation>
    </message>
    <message>
        <source>Your sign-in is no longer valid</source>
        <translation>로그인이 더 이상 유효하지 않습니다</translation>
    </message>
    <message>
        <source>Please sign in again.</source>
        <translation>다시 로그인해 주세요.</translation>
    </message>
</context>
<context>
    <name>noxa::UserSettingsController</name>
    <message>
        <source>Please enter username</source>
        <translation>사용자 이름을 입력하세요</translation>
    </message>
    <message>
        <source>Changes saved</source>
        <translation>변경 사항을 저장했습니다</translation>
    </message>
    <message>
        <source>Load Failed: </source>
        <translation>불러오기 실패: </translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>비밀번호가 일치하지 않습니다</translation>
    </message>
    <message>
        <source>New password cannot be empty</source>
        <translation>새 비밀번호는 비워 둘 수 없습니다</translation>
    </message>
    <message>
        <source>Password changed successfully</source>
        <translation>비밀번호를 변경했습니다</translation>
    </message>
    <message>
        <source>Failed to change password: </source>
        <translation>비밀번호 변경 실패: </translation>
    </message>
    <message>
        <source>Failed to upload avatar: </source>
        <translation>아바타 업로드 실패: </translation>
    </message>
    <message>
        <source>The picture is larger than 20 MB</source>
        <translation>사진이 20MB보다 큽니다</translation>
    </message>
    <message>
        <source>Avatar uploaded successfully</source>
        <translation>아바타를 업로드했습니다</translation>
    </message>
    <message>
        <source>Avatar removed</source>
        <translation>아바타를 삭제했습니다</translation>
    </message>
    <message>
        <source>Failed to remove avatar: </source>
        <translation>아바타 삭제 실패: </translation>
    </message>
</context>
<context>
    <name>noxa::UserSwitchController</name>
    <message>
        <source>Failed to get user list</source>
        <translation>사용자 목록을 가져오지 못했습니다</translation>
    </message>
</context>
<context>
    <name>noxa::display</name>
    <message>
        <source>Episode %1</source>
        <translation>제%1화</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>영화</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>시리즈</translation>
    </message>
    <message>
        <source>Season %1 Episode %2</source>
        <translation>시즌 %1 %2화</translation>
    </message>
    <message>
        <source>Season %1</source>
        <translation>시즌 %1</translation>
    </message>
</context>
<context>
    <name>AudioTrackPanelContent</name>
    <message>
        <source>No audio tracks available</source>
        <translation>사용 가능한 오디오 트랙이 없습니다</translation>
    </message>
</context>
<context>
    <name>DanmakuWave</name>
    <message>
        <source>All: %1</source>
        <translation>전체: %1</translation>
    </message>
</context>
<context>
    <name>Duration</name>
    <message>
        <source>%1m</source>
        <translation>%1분</translation>
    </message>
    <message>
        <source>%1h %2m</source>
        <translation>%1시간 %2분</translation>
    </message>
    <message>
        <source>%1h</source>
        <translation>%1시간</translation>
    </message>
</context>
<context>
    <name>ServerConfigService</name>
    <message>
        <source>The server does not exist</source>
        <translation>서버가 존재하지 않습니다</translation>
    </message>
    <message>
        <source>This server address already exists</source>
        <translation>이 서버 주소는 이미 존재합니다</translation>
    </message>
</context>
<context>
    <name>noxa::EmbyApi</name>
    <message>
        <source>The server address cannot be empty</source>
        <translation>서버 주소를 입력하세요</translation>
    </message>
    <message>
        <source>Refused a redirect from https to http: %1</source>
        <translation>https에서 http로의 리디렉션을 거부했습니다: %1</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>리디렉션이 너무 많습니다</translation>
    </message>
    <message>
        <source>Refused to follow a redirect to another origin: %1</source>
        <translation>다른 출처로의 리디렉션을 거부했습니다: %1</translation>
    </message>
    <message>
        <source>Request cancelled</source>
        <translation>요청이 취소되었습니다</translation>
    </message>
    <message>
        <source>No connection within %1 ms</source>
        <translation>%1ms 안에 연결되지 않았습니다</translation>
    </message>
    <message>
        <source>No data received for %1 ms</source>
        <translation>%1ms 동안 데이터를 받지 못했습니다</translation>
    </message>
    <message>
        <source>The request did not finish within %1 ms</source>
        <translation>요청이 %1ms 안에 끝나지 않았습니다</translation>
    </message>
    <message>
        <source>The server&apos;s answer is larger than the limit of %1 bytes</source>
        <translation>서버 응답이 %1바이트 한도를 넘었습니다</translation>
    </message>
    <message>
        <source>Incomplete answer (%1/%2 bytes)</source>
        <translation>응답이 불완전합니다 (%1/%2바이트)</translation>
    </message>
    <message>
        <source>Cannot read the JSON the server returned: %1</source>
        <translation>서버가 보낸 JSON을 읽을 수 없습니다: %1</translation>
    </message>
    <message>
        <source>The server returned status code %1</source>
        <translation>서버가 상태 코드 %1을(를) 반환했습니다</translation>
    </message>
    <message>
        <source>Connection timed out, please check the network</source>
        <translation>연결 시간이 초과되었습니다. 네트워크를 확인하세요</translation>
    </message>
    <message>
        <source>Cannot connect to the server</source>
        <translation>서버에 연결할 수 없습니다</translation>
    </message>
    <message>
        <source>Request failed: %1</source>
        <translation>요청 실패: %1</translation>
    </message>
    <message>
        <source>Server error, please try again later</source>
        <translation>서버 오류입니다. 잠시 후 다시 시도하세요</translation>
    </message>
    <message>
        <source>Connection timed out, please check the network or the server address</source>
        <translation>연결 시간이 초과되었습니다. 네트워크 또는 서버 주소를 확인하세요</translation>
    </message>
    <message>
        <source>Cannot connect to the server, please check the server address</source>
        <translation>서버에 연결할 수 없습니다. 서버 주소를 확인하세요</translation>
    </message>
    <message>
        <source>The server answered in an unexpected format; the server address may be wrong</source>
        <translation>서버 응답 형식이 올바르지 않습니다. 서버 주소가 잘못되었을 수 있습니다</translation>
    </message>
    <message>
        <source>Unexpected server response (status code: %1)</source>
        <translation>서버 응답이 비정상입니다 (상태 코드: %1)</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>알 수 없음</translation>
    </message>
    <message>
        <source>Sign-in failed: %1</source>
        <translation>로그인 실패: %1</translation>
    </message>
    <message>
        <source>Not allowed to play this item</source>
        <translation>이 항목을 재생할 권한이 없습니다</translation>
    </message>
    <message>
        <source>The server has no compatible stream format; check the video file or the transcoding settings</source>
        <translation>서버에 호환되는 스트림 형식이 없습니다. 동영상 파일 또는 트랜스코딩 설정을 확인하세요</translation>
    </message>
    <message>
        <source>Too many requests, please try again later</source>
        <translation>요청이 너무 많습니다. 잠시 후 다시 시도하세요</translation>
    </message>
    <message>
        <source>Failed to get playback information: %1</source>
        <translation>재생 정보를 가져오지 못했습니다: %1</translation>
    </message>
    <message>
        <source>The server refused the request (status code: %1)</source>
        <translation>서버가 요청을 거부했습니다 (상태 코드: %1)</translation>
    </message>
    <message>
        <source>The server refused the request (status code: %1): %2</source>
        <translation>서버가 요청을 거부했습니다 (상태 코드: %1): %2</translation>
    </message>
    <message>
        <source>The server returned no item</source>
        <translation>서버가 항목을 반환하지 않았습니다</translation>
    </message>
    <message>
        <source>The server returned no item: %1</source>
        <translation>서버가 항목을 반환하지 않았습니다: %1</translation>
    </message>
    <message>
        <source>Not an image file</source>
        <translation>이미지 파일이 아닙니다</translation>
    </message>
    <message>
        <source>The server answered in an unexpected format, please check the server address</source>
        <translation>서버 응답 형식이 올바르지 않습니다. 서버 주소를 확인하세요</translation>
    </message>
    <message>
        <source>Sign-in failed (status code: %1)</source>
        <translation>로그인 실패 (상태 코드: %1)</translation>
    </message>
    <message>
        <source>Sign-in failed</source>
        <translation>로그인 실패</translation>
    </message>
    <message>
        <source>The connection to the server was lost</source>
        <translation>서버 연결이 끊어졌습니다</translation>
    </message>
</context>
</TS>
