-- Tables, row-level security and the account trigger.
--
-- Rules kept throughout: every table in public has RLS on; the API roles get only the
-- privileges each table needs (the platform grants everything by default); helpers live
-- in "private", which the REST interface does not expose; every security definer
-- function pins search_path to '' and names its objects with their schema.

create schema if not exists private;
revoke all on schema private from public;
grant usage on schema private to anon, authenticated, service_role;

-- Functions are not executable by everybody unless granted one by one.
alter default privileges in schema public revoke execute on functions from public;
alter default privileges in schema public revoke execute on functions from anon, authenticated;
alter default privileges in schema private revoke execute on functions from public;

-- profiles ------------------------------------------------------------------------------
create table public.profiles (
  id uuid primary key references auth.users (id) on delete cascade,
  username text not null unique check (username ~ '^[a-z0-9._-]{3,24}$'),
  first_name text,
  last_name text,
  department text,
  faculty text,
  is_admin boolean not null default false,
  badges text[] not null default '{}',
  created_at timestamptz not null default now()
);

-- Suspension status per user; kept apart from profiles so that only admins see it.
create table public.suspensions (
  user_id uuid primary key references public.profiles (id) on delete cascade,
  created_at timestamptz not null default now()
);

create function private.is_admin(p_uid uuid) returns boolean
language sql stable security definer set search_path = '' as $$
  select coalesce((select p.is_admin from public.profiles p where p.id = p_uid), false)
$$;

create function private.is_founder(p_uid uuid) returns boolean
language sql stable security definer set search_path = '' as $$
  select coalesce((select 'kurucu' = any (p.badges) from public.profiles p where p.id = p_uid), false)
$$;

create function private.is_suspended(p_uid uuid) returns boolean
language sql stable security definer set search_path = '' as $$
  select exists (select 1 from public.suspensions s where s.user_id = p_uid)
$$;

create function private.department_of(p_uid uuid) returns text
language sql stable security definer set search_path = '' as $$
  select p.department from public.profiles p where p.id = p_uid
$$;

-- Only procedures (running as their owner) call the helpers; API roles cannot. Policies
-- therefore use plain subqueries on tables the caller may read.
revoke execute on all functions in schema private from public, anon, authenticated;

-- Trims a metadata text, caps it and turns an empty one into null.
create function private.meta_text(p_meta jsonb, p_key text, p_max int) returns text
language sql immutable set search_path = '' as $$
  select nullif(left(btrim(coalesce(p_meta ->> p_key, '')), p_max), '')
$$;

-- The profile of a new account comes from the sign-up metadata's names, department and
-- faculty only. Rights (is_admin, badges) never come from metadata, which users control.
create function private.on_auth_user_created() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  meta jsonb := coalesce(new.raw_user_meta_data, '{}'::jsonb);
  login_name text := lower(split_part(coalesce(new.email, ''), '@', 1));
  wanted text := lower(btrim(coalesce(meta ->> 'username', login_name)));
begin
  if wanted <> login_name or wanted !~ '^[a-z0-9._-]{3,24}$' then
    raise exception 'Geçersiz kullanıcı adı.' using errcode = '22023';
  end if;
  insert into public.profiles (id, username, first_name, last_name, department, faculty)
  values (new.id, wanted,
          private.meta_text(meta, 'first_name', 60),
          private.meta_text(meta, 'last_name', 60),
          private.meta_text(meta, 'department', 120),
          private.meta_text(meta, 'faculty', 120));
  return new;
end
$$;

create trigger on_auth_user_created
  after insert on auth.users
  for each row execute function private.on_auth_user_created();

revoke execute on function private.meta_text(jsonb, text, int) from public;
revoke execute on function private.on_auth_user_created() from public;

alter table public.profiles enable row level security;
alter table public.suspensions enable row level security;

revoke all on public.profiles, public.suspensions from anon, authenticated;
grant select on public.profiles to authenticated;
grant select on public.suspensions to authenticated;

create policy profiles_read on public.profiles
  for select to authenticated using (true);
-- A user sees only the own row (policies on messages depend on that); admins see all.
create policy suspensions_read on public.suspensions
  for select to authenticated using (user_id = auth.uid() or exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));

-- Admin-only table writes fail loudly: RLS alone would turn a refused update or delete
-- into a silent "0 rows".
create function private.require_admin_write() returns trigger
language plpgsql set search_path = '' as $$
begin
  if current_user in ('authenticated', 'anon')
     and not exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin) then
    raise exception 'yetkisiz' using errcode = '42501';
  end if;
  return null;
end
$$;
revoke execute on function private.require_admin_write() from public;

-- app_flags -----------------------------------------------------------------------------
create table public.app_flags (
  key text primary key,
  enabled boolean not null default false
);
alter table public.app_flags enable row level security;
revoke all on public.app_flags from anon, authenticated;
grant select on public.app_flags to anon, authenticated;
create policy app_flags_read on public.app_flags for select to anon, authenticated using (true);

-- announcements -------------------------------------------------------------------------
create table public.announcements (
  id bigint generated always as identity primary key,
  title text not null check (char_length(btrim(title)) between 1 and 200),
  body text not null check (char_length(btrim(body)) between 1 and 5000),
  active boolean not null default true,
  created_at timestamptz not null default now()
);
alter table public.announcements enable row level security;
revoke all on public.announcements from anon, authenticated;
grant select, delete on public.announcements to authenticated;
grant insert (title, body, active), update (title, body, active) on public.announcements to authenticated;
create policy announcements_read on public.announcements
  for select to authenticated using (active or exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));
create policy announcements_admin_insert on public.announcements
  for insert to authenticated with check (exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));
create policy announcements_admin_update on public.announcements
  for update to authenticated using (exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin)) with check (exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));
create policy announcements_admin_delete on public.announcements
  for delete to authenticated using (exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));
create trigger announcements_admin_only
  before insert or update or delete on public.announcements
  for each statement execute function private.require_admin_write();

-- messages ------------------------------------------------------------------------------
create table public.messages (
  id bigint generated always as identity primary key,
  sender uuid not null references public.profiles (id) on delete cascade,
  recipient uuid references public.profiles (id) on delete cascade,
  room text,
  body text not null check (char_length(btrim(body)) between 1 and 2000),
  created_at timestamptz not null default now(),
  check ((room is null) <> (recipient is null))
);
create index messages_room_idx on public.messages (room, id desc) where room is not null;
create index messages_direct_idx on public.messages (sender, recipient, id desc) where room is null;
create index messages_recipient_idx on public.messages (recipient, id desc) where room is null;

create function private.can_read_message(p_uid uuid, p_sender uuid, p_recipient uuid, p_room text)
returns boolean language sql stable security definer set search_path = '' as $$
  select coalesce(
    p_uid is not null
    and not private.is_suspended(p_uid)
    and (p_room = 'genel'
         or p_room = 'dept:' || private.department_of(p_uid)
         or (p_room is null and (p_sender = p_uid or p_recipient = p_uid))),
    false)
$$;
revoke execute on function private.can_read_message(uuid, uuid, uuid, text) from public;

alter table public.messages enable row level security;
revoke all on public.messages from anon, authenticated;
grant select on public.messages to authenticated;
grant insert (sender, recipient, room, body) on public.messages to authenticated;
create policy messages_read on public.messages
  for select to authenticated
  using (
    not exists (select 1 from public.suspensions s where s.user_id = auth.uid())
    and (room = 'genel'
         or room = 'dept:' || (select d.department from public.profiles d where d.id = auth.uid())
         or (room is null and (sender = auth.uid() or recipient = auth.uid())))
  );
create policy messages_send on public.messages
  for insert to authenticated
  with check (
    sender = auth.uid()
    and not exists (select 1 from public.suspensions s where s.user_id = auth.uid())
    and ((room is null) <> (recipient is null))
    and (room is null or room = 'genel'
         or room = 'dept:' || (select d.department from public.profiles d where d.id = auth.uid()))
  );

-- message_reports -----------------------------------------------------------------------
create table public.message_reports (
  id bigint generated always as identity primary key,
  message_id bigint references public.messages (id) on delete set null,
  reporter uuid not null,
  sender uuid,
  room text,
  snapshot text not null,
  reason text not null,
  status text not null default 'open' check (status in ('open', 'resolved', 'dismissed')),
  created_at timestamptz not null default now()
);
alter table public.message_reports enable row level security;
revoke all on public.message_reports from anon, authenticated;
grant select on public.message_reports to authenticated;
create policy message_reports_admin_read on public.message_reports
  for select to authenticated using (exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));

-- audit_log -----------------------------------------------------------------------------
create table public.audit_log (
  id bigint generated always as identity primary key,
  actor_name text,
  action text not null,
  target text,
  detail text,
  created_at timestamptz not null default now()
);
alter table public.audit_log enable row level security;
revoke all on public.audit_log from anon, authenticated;
grant select on public.audit_log to authenticated;
create policy audit_log_admin_read on public.audit_log
  for select to authenticated using (exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));

-- bug_reports ---------------------------------------------------------------------------
create table public.bug_reports (
  id bigint generated always as identity primary key,
  user_id uuid not null references public.profiles (id) on delete cascade,
  title text not null check (char_length(btrim(title)) between 4 and 120),
  body text not null check (char_length(btrim(body)) between 10 and 2000),
  app_version text check (char_length(app_version) <= 100),
  status text not null default 'open',
  admin_note text check (char_length(admin_note) <= 2000),
  created_at timestamptz not null default now()
);
create index bug_reports_user_idx on public.bug_reports (user_id, id desc);
alter table public.bug_reports enable row level security;
revoke all on public.bug_reports from anon, authenticated;
grant select on public.bug_reports to authenticated;
grant insert (user_id, title, body, app_version, status) on public.bug_reports to authenticated;
create policy bug_reports_read on public.bug_reports
  for select to authenticated using (user_id = auth.uid() or exists (select 1 from public.profiles a where a.id = auth.uid() and a.is_admin));
create policy bug_reports_insert on public.bug_reports
  for insert to authenticated
  with check (user_id = auth.uid() and status = 'open' and admin_note is null);

-- presence and AI credits (reached only through procedures) -----------------------------
create table public.presence (
  user_id uuid primary key references public.profiles (id) on delete cascade,
  online boolean not null default false,
  last_seen timestamptz not null default now()
);
alter table public.presence enable row level security;
revoke all on public.presence from anon, authenticated;

create table public.ai_usage (
  user_id uuid not null references public.profiles (id) on delete cascade,
  kind text not null check (kind in ('chat', 'pdf')),
  day date not null,
  used integer not null default 0 check (used >= 0),
  primary key (user_id, kind, day)
);
alter table public.ai_usage enable row level security;
revoke all on public.ai_usage from anon, authenticated;

revoke all on all sequences in schema public from anon;
