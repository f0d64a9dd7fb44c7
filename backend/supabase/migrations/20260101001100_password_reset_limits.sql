-- Password resets: a cap on the open requests per user, and no temporary password for an
-- admin through the edge function.
--
-- Anybody may ask for anybody, so a flood of requests for one user pushed that user's own
-- request out of the admin tab, which lists the newest 100. Past the cap a request is not
-- stored and gets the same answer as any other, so the cap tells a stranger nothing; the
-- requests kept are the earliest, the user's own among them when it came first.
-- The console offers "Şifreyi sıfırla" only for users who are not admins; the server now
-- refuses the rest the same way, so no admin can take over another admin's account.
-- Needs the password-reset migrations and the text-limits one (private.trim_space).

create or replace function public.request_password_reset(p_username text, p_contact text) returns void
language plpgsql security definer set search_path = '' as $$
declare
  max_open constant integer := 3;
  v_target uuid;
  v_contact text := nullif(private.trim_space(left(private.trim_space(coalesce(p_contact, '')), 200)), '');
begin
  -- The row lock makes two simultaneous requests for one user take turns at the cap.
  select p.id into v_target from public.profiles p
  where p.username = lower(private.trim_space(coalesce(p_username, '')))
  for no key update;
  if v_target is null then
    return;
  end if;
  if (select count(*) from public.password_reset_requests r
      where r.user_id = v_target and r.status = 'open') >= max_open then
    return;
  end if;
  insert into public.password_reset_requests (user_id, contact) values (v_target, v_contact);
end
$$;

create or replace function public.service_admin_reset_check(p_actor uuid, p_target uuid) returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  actor text;
  target text := private.username_of(p_target);
begin
  select p.username into actor from public.profiles p where p.id = p_actor and p.is_admin;
  if actor is null then
    return jsonb_build_object('status', 'not_admin');
  end if;
  if target is null then
    return jsonb_build_object('status', 'no_user');
  end if;
  if private.is_founder(p_target) and not private.is_founder(p_actor) then
    return jsonb_build_object('status', 'founder');
  end if;
  if private.is_admin(p_target) then
    return jsonb_build_object('status', 'target_admin');
  end if;
  return jsonb_build_object('status', 'ok', 'actor', actor, 'target', target);
end
$$;
