-- Procedures the clients and the edge functions call. Each is security definer with an
-- empty search_path; EXECUTE is granted per function (anon only where a signed-out user
-- needs it).

-- Shared admin check: the caller's username, or 'yetkisiz' (42501) for anybody else.
create function private.require_admin() returns text
language plpgsql stable security definer set search_path = '' as $$
declare
  name text;
begin
  select p.username into name from public.profiles p where p.id = auth.uid() and p.is_admin;
  if name is null then
    raise exception 'yetkisiz' using errcode = '42501';
  end if;
  return name;
end
$$;

-- Actions on a "kurucu" holder need the caller to hold it too.
create function private.require_founder_for(p_target uuid) returns void
language plpgsql stable security definer set search_path = '' as $$
begin
  if private.is_founder(p_target) and not private.is_founder(auth.uid()) then
    raise exception 'Bu işlem için kurucu rozeti gerekli.' using errcode = '42501';
  end if;
end
$$;

create function private.username_of(p_uid uuid) returns text
language sql stable security definer set search_path = '' as $$
  select p.username from public.profiles p where p.id = p_uid
$$;

create function private.audit(p_actor text, p_action text, p_target text, p_detail text) returns void
language sql security definer set search_path = '' as $$
  insert into public.audit_log (actor_name, action, target, detail) values (p_actor, p_action, p_target, p_detail)
$$;

create function private.require_user(p_target uuid) returns text
language plpgsql stable security definer set search_path = '' as $$
declare
  name text := private.username_of(p_target);
begin
  if name is null then
    raise exception 'Kullanıcı bulunamadı.' using errcode = 'P0002';
  end if;
  return name;
end
$$;

-- The day the AI credits count for; they renew at midnight in Turkey.
create function private.credit_day() returns date
language sql stable set search_path = '' as $$
  select (now() at time zone 'Europe/Istanbul')::date
$$;

create function private.credit_limit(p_kind text) returns integer
language sql immutable set search_path = '' as $$
  select case p_kind when 'chat' then 40 when 'pdf' then 60 end
$$;

create function private.quota_of(p_uid uuid, p_kind text) returns jsonb
language sql stable security definer set search_path = '' as $$
  select jsonb_build_object(
    'used', coalesce((select u.used from public.ai_usage u
                      where u.user_id = p_uid and u.kind = p_kind and u.day = private.credit_day()), 0),
    'limit', private.credit_limit(p_kind),
    'unlimited', private.is_admin(p_uid))
$$;

-- messaging -----------------------------------------------------------------------------
-- Presence is part of messaging: a suspended user neither shows up nor sees others.
create function private.require_messaging() returns void
language plpgsql stable security definer set search_path = '' as $$
begin
  if auth.uid() is null then
    raise exception 'Önce giriş yapmalısın (oturum yok).' using errcode = '42501';
  end if;
  if private.is_suspended(auth.uid()) then
    raise exception 'Hesabın askıya alındı; mesajlaşma kapalı.' using errcode = '42501';
  end if;
end
$$;

create function public.touch_presence() returns void
language plpgsql security definer set search_path = '' as $$
begin
  perform private.require_messaging();
  insert into public.presence (user_id, online, last_seen) values (auth.uid(), true, now())
  on conflict (user_id) do update set online = true, last_seen = now();
end
$$;

create function public.go_offline() returns void
language sql security definer set search_path = '' as $$
  update public.presence set online = false where user_id = auth.uid()
$$;

-- A touch counts as online for three minutes (clients touch every minute).
create function public.presence_of(p_ids uuid[])
returns table (user_id uuid, online boolean)
language plpgsql stable security definer set search_path = '' as $$
begin
  perform private.require_messaging();
  return query
    select p.id, coalesce(pr.online and pr.last_seen > now() - interval '3 minutes', false)
    from public.profiles p
    left join public.presence pr on pr.user_id = p.id
    where p.id = any ((coalesce(p_ids, '{}'))[1:500]);
end
$$;

-- A complaint about a message the caller can read; what it says is copied on the server.
create function public.report_message(mid bigint, why text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  m public.messages;
begin
  select * into m from public.messages where id = mid;
  if m.id is null or not private.can_read_message(auth.uid(), m.sender, m.recipient, m.room) then
    raise exception 'Mesaj bulunamadı.' using errcode = 'P0002';
  end if;
  insert into public.message_reports (message_id, reporter, sender, room, snapshot, reason)
  values (m.id, auth.uid(), m.sender, m.room, m.body, left(btrim(coalesce(why, '')), 500));
end
$$;

-- AI credits ----------------------------------------------------------------------------
create function public.chat_quota() returns jsonb
language sql stable security definer set search_path = '' as $$
  select private.quota_of(auth.uid(), 'chat')
$$;

create function public.ai_quota() returns jsonb
language sql stable security definer set search_path = '' as $$
  select private.quota_of(auth.uid(), 'pdf')
$$;

-- Called by the edge functions with the service key for the user of a verified token.
-- Reserves one credit in one statement (no two requests can both take the last one) and
-- answers the counters after it, or why nothing was reserved.
create function public.service_ai_reserve(p_user uuid, p_kind text) returns jsonb
language plpgsql security definer set search_path = '' as $$
declare
  meta jsonb;
  lim integer := private.credit_limit(p_kind);
  unlimited boolean := private.is_admin(p_user);
  today date := private.credit_day();
  now_used integer;
begin
  if lim is null then
    raise exception 'unknown credit kind %', p_kind using errcode = '22023';
  end if;
  select u.raw_user_meta_data into meta from auth.users u where u.id = p_user;
  if meta is null or private.username_of(p_user) is null then
    return jsonb_build_object('status', 'no_user');
  end if;
  if (meta -> 'consent_ai') is distinct from 'true'::jsonb then
    return jsonb_build_object('status', 'no_consent');
  end if;
  insert into public.ai_usage as u (user_id, kind, day, used) values (p_user, p_kind, today, 1)
  on conflict (user_id, kind, day) do update set used = u.used + 1
    where unlimited or u.used < lim
  returning u.used into now_used;
  if now_used is null then
    return jsonb_build_object('status', 'limit', 'used', lim, 'limit', lim, 'unlimited', false);
  end if;
  return jsonb_build_object('status', 'ok', 'day', today, 'used', now_used, 'limit', lim, 'unlimited', unlimited);
end
$$;

-- Gives back a credit reserved for a call that failed (on the day it was taken).
create function public.service_ai_refund(p_user uuid, p_kind text, p_day date) returns jsonb
language sql security definer set search_path = '' as $$
  update public.ai_usage set used = greatest(used - 1, 0)
  where user_id = p_user and kind = p_kind and day = p_day;
  select private.quota_of(p_user, p_kind);
$$;

-- admin ---------------------------------------------------------------------------------
create function public.admin_stats() returns jsonb
language plpgsql stable security definer set search_path = '' as $$
begin
  perform private.require_admin();
  return jsonb_build_object(
    'users', (select count(*) from public.profiles),
    'suspended', (select count(*) from public.suspensions),
    'bugs_open', (select count(*) from public.bug_reports where status in ('open', 'working')),
    'reports_open', (select count(*) from public.message_reports where status = 'open'),
    'messages', (select count(*) from public.messages),
    'by_dept', coalesce((select jsonb_agg(jsonb_build_object('department', d.department, 'n', d.n)
                                          order by d.n desc, d.department nulls last)
                         from (select department, count(*) as n from public.profiles group by department) d),
                        '[]'::jsonb));
end
$$;

create function public.admin_delete_user(target uuid) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  name text := private.require_user(target);
begin
  perform private.require_founder_for(target);
  if target = auth.uid() then
    raise exception 'Kendi hesabını buradan silemezsin.' using errcode = '22023';
  end if;
  delete from auth.users where id = target;
  perform private.audit(actor, 'delete_user', name, null);
end
$$;

create function public.admin_set_badges(target uuid, p_badges text[]) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  name text := private.require_user(target);
  old_badges text[];
  wanted text[] := coalesce(p_badges, '{}');
begin
  if cardinality(wanted) > 8 or exists (
       select 1 from unnest(wanted) b where b is null or char_length(btrim(b)) = 0 or char_length(b) > 20) then
    raise exception 'Rozetler geçersiz: en fazla 8 rozet, her biri 1-20 karakter.' using errcode = '22023';
  end if;
  select p.badges into old_badges from public.profiles p where p.id = target;
  if ('kurucu' = any (old_badges)) <> ('kurucu' = any (wanted)) and not private.is_founder(auth.uid()) then
    raise exception 'Sadece kurucu, kurucu rozetini verebilir ya da alabilir.' using errcode = '42501';
  end if;
  update public.profiles set badges = wanted where id = target;
  perform private.audit(actor, 'set_badges', name, array_to_string(wanted, ', '));
end
$$;

create function public.admin_set_admin(target uuid, flag boolean) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  name text := private.require_user(target);
begin
  perform private.require_founder_for(target);
  update public.profiles set is_admin = coalesce(flag, false) where id = target;
  perform private.audit(actor, 'set_admin', name, coalesce(flag, false)::text);
end
$$;

create function public.admin_set_suspended(target uuid, flag boolean) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  name text := private.require_user(target);
begin
  perform private.require_founder_for(target);
  if coalesce(flag, false) then
    insert into public.suspensions (user_id) values (target) on conflict do nothing;
    update public.presence set online = false where user_id = target;
  else
    delete from public.suspensions where user_id = target;
  end if;
  perform private.audit(actor, 'set_suspended', name, coalesce(flag, false)::text);
end
$$;

create function public.admin_resolve_report(rid bigint, st text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
begin
  if st is null or st not in ('resolved', 'dismissed') then
    raise exception 'Geçersiz durum.' using errcode = '22023';
  end if;
  update public.message_reports set status = st where id = rid;
  if not found then
    raise exception 'Şikayet bulunamadı.' using errcode = 'P0002';
  end if;
  perform private.audit(actor, 'resolve_report', rid::text, st);
end
$$;

create function public.admin_delete_message(mid bigint) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  m public.messages;
begin
  delete from public.messages where id = mid returning * into m;
  if m.id is null then
    raise exception 'Mesaj bulunamadı.' using errcode = 'P0002';
  end if;
  perform private.audit(actor, 'delete_message', private.username_of(m.sender),
                        coalesce(m.room, 'özel mesaj') || ': ' || left(m.body, 200));
end
$$;

create function public.admin_set_bug(bid bigint, st text, note text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
  clean_note text := nullif(btrim(coalesce(note, '')), '');
begin
  if st is null or st not in ('open', 'working', 'resolved', 'dismissed') then
    raise exception 'Geçersiz durum.' using errcode = '22023';
  end if;
  if char_length(clean_note) > 2000 then
    raise exception 'Not en fazla 2000 karakter olabilir.' using errcode = '22023';
  end if;
  update public.bug_reports set status = st, admin_note = clean_note where id = bid;
  if not found then
    raise exception 'Rapor bulunamadı.' using errcode = 'P0002';
  end if;
  perform private.audit(actor, 'set_bug', bid::text, st);
end
$$;

create function public.admin_set_flag(k text, v boolean) returns void
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.require_admin();
begin
  update public.app_flags set enabled = coalesce(v, false) where key = k;
  if not found then
    raise exception 'Bilinmeyen ayar.' using errcode = 'P0002';
  end if;
  perform private.audit(actor, 'set_flag', k, coalesce(v, false)::text);
end
$$;

-- Announcements are written as table rows (the policies admit admins only); every row an
-- admin publishes, switches, edits or deletes is recorded.
create function private.audit_announcement() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  actor text := private.username_of(auth.uid());
begin
  if tg_op = 'INSERT' then
    perform private.audit(actor, 'publish_announcement', new.id::text, left(new.title, 200));
  elsif tg_op = 'DELETE' then
    perform private.audit(actor, 'delete_announcement', old.id::text, left(old.title, 200));
  elsif new.active is distinct from old.active then
    perform private.audit(actor, 'set_announcement_active', new.id::text, new.active::text);
  else
    perform private.audit(actor, 'edit_announcement', new.id::text, left(new.title, 200));
  end if;
  return null;
end
$$;

create trigger announcements_audit
  after insert or update or delete on public.announcements
  for each row execute function private.audit_announcement();

-- grants --------------------------------------------------------------------------------
revoke execute on all functions in schema public from public, anon, authenticated;
revoke execute on all functions in schema private from public, anon, authenticated;

grant execute on function
  public.touch_presence(), public.go_offline(), public.presence_of(uuid[]),
  public.report_message(bigint, text), public.chat_quota(), public.ai_quota(),
  public.admin_stats(), public.admin_delete_user(uuid), public.admin_set_badges(uuid, text[]),
  public.admin_set_admin(uuid, boolean), public.admin_set_suspended(uuid, boolean),
  public.admin_resolve_report(bigint, text),
  public.admin_delete_message(bigint), public.admin_set_bug(bigint, text, text),
  public.admin_set_flag(text, boolean)
to authenticated;

grant execute on function
  public.service_ai_reserve(uuid, text), public.service_ai_refund(uuid, text, date)
to service_role;
